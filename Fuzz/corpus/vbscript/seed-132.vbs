Select Case 1
End If
