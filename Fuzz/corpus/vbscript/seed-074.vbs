Function Twice(x)
Twice = x * 2
End Function
r = Twice(21)
