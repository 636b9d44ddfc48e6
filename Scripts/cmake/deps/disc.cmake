# libisofs, libburn and libisoburn for the disc-burning package (the core does not use them).
pkg_check_modules(LIBISOFS REQUIRED IMPORTED_TARGET libisofs-1)
pkg_check_modules(LIBBURN REQUIRED IMPORTED_TARGET libburn-1)
pkg_check_modules(LIBISOBURN REQUIRED IMPORTED_TARGET libisoburn-1)
