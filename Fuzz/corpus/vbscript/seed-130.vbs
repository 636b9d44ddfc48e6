While True
