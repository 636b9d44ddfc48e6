Option Explicit
Dim r
r = 1
Sub S
r = 2
End Sub
S
