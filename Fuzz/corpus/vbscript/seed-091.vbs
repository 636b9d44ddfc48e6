r = 0
Do
r = r + 1
If r = 7 Then Exit Do
Loop
