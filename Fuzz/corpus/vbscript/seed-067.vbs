Dim o
Set o = 5
