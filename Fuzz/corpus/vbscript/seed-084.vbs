r = 0
For i = 1 To 0
r = r + 1
Next
