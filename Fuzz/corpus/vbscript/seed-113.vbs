Class C
Private v
Property Get Value
Value = v
End Property
Property Let Value(x)
v = x * 2
End Property
End Class
Set o = New C
o.Value = 21
r = o.Value
