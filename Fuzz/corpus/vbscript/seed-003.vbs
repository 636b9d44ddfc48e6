r = Null + 1
