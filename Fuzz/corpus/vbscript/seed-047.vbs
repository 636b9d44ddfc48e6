r = UBound(Array(1, 2, 3))
