Err.Raise 9999
