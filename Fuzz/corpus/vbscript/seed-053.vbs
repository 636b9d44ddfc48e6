r = vbTextCompare
