On Error Resume Next
Err.Raise 5, "src", "my text"
r = Err.Source & "/" & Err.Description
