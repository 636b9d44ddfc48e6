r = 0
For i = 1 To 10
r = r + i
Next
