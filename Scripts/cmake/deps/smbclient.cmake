# libsmbclient for the network browser's SMB backend.
pkg_check_modules(SMBCLIENT REQUIRED IMPORTED_TARGET smbclient)
target_link_libraries(Orvel.Core PRIVATE PkgConfig::SMBCLIENT)
