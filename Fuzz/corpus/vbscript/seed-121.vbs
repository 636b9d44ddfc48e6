Set o = Nothing
r = o Is Nothing
