r = 5 Xor 3
