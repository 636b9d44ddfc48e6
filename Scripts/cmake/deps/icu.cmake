# ICU (icu-uc), linked only by the Delphi tools package for its locale numbers.
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
