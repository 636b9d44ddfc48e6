x = 1
If x = 0 Then
r = "a"
ElseIf x = 1 Then
r = "b"
Else
r = "c"
End If
