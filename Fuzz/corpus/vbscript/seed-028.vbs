r = 3 > 2 And 2 > 1
