Do
r = 1
