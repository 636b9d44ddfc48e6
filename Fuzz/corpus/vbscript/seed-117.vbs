Class C
Public Default Property Get Name
Name = "c"
End Property
End Class
Set o = New C
r = o & "!"
