r = NoSuchFunction(1)
