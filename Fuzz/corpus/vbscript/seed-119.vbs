Class C
End Class
Set o = New C
r = TypeName(o)
