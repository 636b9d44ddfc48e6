If Null Then r = 1 Else r = 2
