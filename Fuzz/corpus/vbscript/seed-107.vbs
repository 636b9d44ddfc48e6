On Error Resume Next
Err.Raise 1234
r = Err.Number
