# zlib: CRC-32 of files.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(Orvel.Core PRIVATE PkgConfig::ZLIB)
