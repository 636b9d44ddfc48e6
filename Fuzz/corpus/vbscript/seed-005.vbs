r = 1 + Empty
