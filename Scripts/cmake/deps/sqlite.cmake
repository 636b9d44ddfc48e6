# SQLite 3: the store behind the build log archive (one .kwl8 file per archive). Public, so that
# tests and benchmarks can read and make archives with the library itself.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(Orvel.Core PUBLIC PkgConfig::SQLITE3)
