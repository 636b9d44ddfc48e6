# libcurl for the HTTP client; OpenSSL (libssl, libcrypto) for its certificate checks and for the
# encrypted credential store.
pkg_check_modules(KW_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(KW_OPENSSL REQUIRED IMPORTED_TARGET libssl libcrypto)
target_link_libraries(Orvel.Core PUBLIC PkgConfig::KW_CURL PkgConfig::KW_OPENSSL)
