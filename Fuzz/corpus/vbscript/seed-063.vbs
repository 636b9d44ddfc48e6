ReDim a(1)
a(1) = "x"
ReDim Preserve a(3)
r = a(1) & UBound(a)
