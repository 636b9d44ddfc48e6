x = 2
Select Case x
Case 1, 2
r = "low"
Case 3 To 6
r = "mid"
End Select
