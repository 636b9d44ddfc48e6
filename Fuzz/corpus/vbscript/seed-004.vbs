r = Null & "x"
