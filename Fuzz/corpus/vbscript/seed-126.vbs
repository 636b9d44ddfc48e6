For i = 1 10
Next
