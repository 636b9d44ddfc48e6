r = CInt(3.5)
