# hunspell for the extras package's spell check (the core does not use it).
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
