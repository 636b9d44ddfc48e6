x = 50
Select Case x
Case Is < 10
r = "small"
Case Is >= 10
r = "large"
End Select
