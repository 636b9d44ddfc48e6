Const c = 10
r = c * 2
