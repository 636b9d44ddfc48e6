If "x" Then r = 1
