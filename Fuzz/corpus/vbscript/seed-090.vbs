r = 10
Do Until r < 5
r = r - 2
Loop
