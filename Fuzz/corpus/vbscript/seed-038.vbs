r = CInt(True)
