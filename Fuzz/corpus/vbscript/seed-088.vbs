r = 0
Do While r < 5
r = r + 1
Loop
