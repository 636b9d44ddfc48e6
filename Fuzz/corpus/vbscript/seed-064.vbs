ReDim a(1)
a(1) = "x"
ReDim a(3)
r = IsEmpty(a(1))
