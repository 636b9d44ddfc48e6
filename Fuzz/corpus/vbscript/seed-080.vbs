Function F(n)
F = F(n + 1)
End Function
r = F(1)
