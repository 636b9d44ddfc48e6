Class C
Private secret
End Class
Set o = New C
r = o.secret
