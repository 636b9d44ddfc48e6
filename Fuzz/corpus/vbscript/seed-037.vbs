r = "He said ""hi"""
