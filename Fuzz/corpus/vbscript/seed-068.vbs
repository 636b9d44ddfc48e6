r = 1
Erase r
