# libzip for zipped project files.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(Orvel.Core PRIVATE PkgConfig::LIBZIP)
