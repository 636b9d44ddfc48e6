Dim a(2)
r = a(3)
