r = Eval("1 + 2")
