r = 0
For i = 0.5 To 2 Step 0.5
r = r + i
Next
