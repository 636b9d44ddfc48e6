r = True + True
