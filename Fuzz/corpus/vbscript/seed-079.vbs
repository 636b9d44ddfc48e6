Function F(a)
F = a
End Function
r = F()
