# libcurl for the HTTP client; OpenSSL (libssl, libcrypto) for its certificate checks and for the
# encrypted credential store. The core does not link libcurl: its own libraries (TLS, Kerberos,
# LDAP, SSH and more) would all load at every start, so the client opens it with dlopen when it
# sends its first request.
include(${CMAKE_CURRENT_LIST_DIR}/soname.cmake)
kw_open_on_first_use(CURL libcurl curl)
pkg_check_modules(KW_OPENSSL REQUIRED IMPORTED_TARGET libssl libcrypto)
target_link_libraries(Orvel.Core PUBLIC PkgConfig::KW_OPENSSL)
