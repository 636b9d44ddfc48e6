Sub Inc(x)
x = x + 1
End Sub
r = 1
Call Inc(r)
