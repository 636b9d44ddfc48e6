# PAM for the password check of programs started as another user.
pkg_check_modules(PAM REQUIRED IMPORTED_TARGET pam)
target_link_libraries(Orvel.Core PUBLIC PkgConfig::PAM)
