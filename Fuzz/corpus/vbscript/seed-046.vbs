r = VarType(Array())
