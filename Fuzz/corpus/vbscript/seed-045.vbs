r = TypeName(1)
