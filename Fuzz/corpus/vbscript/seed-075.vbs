Function F(n)
If n <= 1 Then
F = 1
Else
F = n * F(n - 1)
End If
End Function
r = F(10)
