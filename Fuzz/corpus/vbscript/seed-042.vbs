r = Int(-2.5)
