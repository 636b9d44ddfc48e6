# OpenSSL libcrypto for the string-encryption helpers.
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(Orvel.Core PUBLIC PkgConfig::LIBCRYPTO)
