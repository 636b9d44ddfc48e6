r = -7 Mod 3
