r = Left("abc")
