r = 0
While r < 4
r = r + 1
Wend
