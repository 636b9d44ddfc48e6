r = True Imp False
