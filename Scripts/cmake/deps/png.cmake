# libpng: decodes the PNG images of actions.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(Orvel.Core PRIVATE PkgConfig::PNG)
