x = 5
Select Case x
Case 1, 2
r = "low"
Case 3 To 6
r = "mid"
Case Else
r = "high"
End Select
