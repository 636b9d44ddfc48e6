r = ""
For Each x In Array("a", "b", "c")
r = r & x
Next
