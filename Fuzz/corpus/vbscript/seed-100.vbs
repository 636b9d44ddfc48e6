x = 99
Select Case x
Case 1
r = "one"
Case Else
r = "other"
End Select
