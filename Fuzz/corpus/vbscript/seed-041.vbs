r = CInt(40000)
