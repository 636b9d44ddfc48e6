r = "abc" < "abd"
