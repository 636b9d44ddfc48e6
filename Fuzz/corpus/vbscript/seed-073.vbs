Sub Inc(x)
x = x + 1
End Sub
Dim a(1)
a(1) = 5
Inc a(1)
r = a(1)
