Class C
Public x, y
End Class
Set o = New C
With o
.x = 1
.y = .x + 1
End With
r = o.y
