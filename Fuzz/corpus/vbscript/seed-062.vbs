Dim a
a = Array(1, 2)
Dim b
b = a
b(0) = 9
r = a(0)
