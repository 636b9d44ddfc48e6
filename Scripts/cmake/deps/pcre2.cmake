# PCRE2, 8-bit library: the engine behind Orvel.RegularExpression (UTF-8 mode).
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
target_link_libraries(Orvel.Core PUBLIC PkgConfig::PCRE2)
