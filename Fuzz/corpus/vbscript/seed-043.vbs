r = Fix(-2.5)
