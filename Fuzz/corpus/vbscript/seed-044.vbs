r = TypeName(40000)
