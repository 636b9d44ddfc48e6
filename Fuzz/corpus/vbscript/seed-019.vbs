r = 5 Mod 0
