r = &HFF
