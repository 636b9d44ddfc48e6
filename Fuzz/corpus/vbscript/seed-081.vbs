Sub S
S
End Sub
S
