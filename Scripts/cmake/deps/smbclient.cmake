# libsmbclient for the network browser's SMB backend. The core does not link it: it brings about a
# hundred libraries bound at load time, so the backend opens it with dlopen on first use, by the
# soname of the library found here. The headers give the types.
include(${CMAKE_CURRENT_LIST_DIR}/soname.cmake)
pkg_check_modules(SMBCLIENT REQUIRED smbclient)
find_library(KW_SMBCLIENT_LIBRARY NAMES smbclient HINTS ${SMBCLIENT_LIBRARY_DIRS} REQUIRED)
kw_soname(KW_SMBCLIENT_SONAME ${KW_SMBCLIENT_LIBRARY})
target_include_directories(Orvel.Core PRIVATE ${SMBCLIENT_INCLUDE_DIRS})
target_compile_options(Orvel.Core PRIVATE ${SMBCLIENT_CFLAGS_OTHER})
target_compile_definitions(Orvel.Core PRIVATE KW_SMBCLIENT_SONAME="${KW_SMBCLIENT_SONAME}")
