Class C
Public n
Sub Class_Initialize
n = 7
End Sub
End Class
Set o = New C
r = o.n
