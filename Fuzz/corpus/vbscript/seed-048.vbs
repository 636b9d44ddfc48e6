r = Len("abc")
