x = "b"
Select Case x
Case "a" To "c"
r = 1
End Select
