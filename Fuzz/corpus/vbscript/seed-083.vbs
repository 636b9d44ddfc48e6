r = 0
For i = 10 To 1 Step -2
r = r + i
Next
