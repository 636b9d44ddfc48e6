Class C
Public n
Function Add(x)
n = n + x
Set Add = Me
End Function
End Class
Set o = New C
o.n = 1
o.Add(2).Add(3)
r = o.n
