r = 0
For i = 1 To 10
If i = 4 Then Exit For
r = i
Next
