Set o = New Missing
