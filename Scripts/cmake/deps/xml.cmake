# libxml2, libxslt and libexslt behind the DOM facade; the facade's header hides them, so they stay private.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(LIBXSLT REQUIRED IMPORTED_TARGET libxslt libexslt)
target_link_libraries(Orvel.Core PRIVATE PkgConfig::LIBXML2 PkgConfig::LIBXSLT)
