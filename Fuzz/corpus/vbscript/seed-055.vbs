r = Eval("1 +")
