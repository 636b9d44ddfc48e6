r = Not 0
