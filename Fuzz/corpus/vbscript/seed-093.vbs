x = 5
If x > 3 Then r = "big" Else r = "small"
