# libsmbclient for the network browser's SMB backend. The core does not link it: it brings about a
# hundred libraries bound at load time, so the backend opens it with dlopen on first use.
include(${CMAKE_CURRENT_LIST_DIR}/soname.cmake)
kw_open_on_first_use(SMBCLIENT smbclient smbclient)
