r = CInt(2.5)
