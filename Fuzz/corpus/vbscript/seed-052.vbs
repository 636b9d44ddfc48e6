r = vbCrLf = Chr(13) & Chr(10)
