r = 0
Do
r = r + 1
Loop Until r >= 3
