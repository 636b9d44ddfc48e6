Class C
Public a(2)
End Class
Set o = New C
o.a(1) = 5
r = o.a(1)
