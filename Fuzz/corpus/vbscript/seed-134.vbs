Sub S(
