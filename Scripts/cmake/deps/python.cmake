# Embedded CPython for the "Python" script language. python3-embed (not python3) carries the
# interpreter library itself, which a program that embeds Python must link.
pkg_check_modules(KW_PYTHON REQUIRED IMPORTED_TARGET python3-embed)
target_link_libraries(Orvel.Core PRIVATE PkgConfig::KW_PYTHON)
