Sub S
x = 1 / 0
r = "not here"
End Sub
On Error Resume Next
r = "start"
S
