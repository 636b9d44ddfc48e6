Option Explicit
Dim r
r = undeclared
