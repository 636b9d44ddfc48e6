Class C
End Class
Set o = New C
Set p = o
r = o Is p
