r = &HFFFF
