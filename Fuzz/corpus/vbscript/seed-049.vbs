r = Mid("abcdef", 2, 3)
