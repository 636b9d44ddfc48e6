Class C
Public Default Function Item(i)
Item = i * 10
End Function
End Class
Set o = New C
r = o(4)
