# Duktape, the JavaScript engine of script events: the core compiles the duktape.c that
# duktape-dev installs, with a duk_config.h generated here from the shipped one. We turn on the
# interrupt counter, the execution time-out check (it reads the host's interrupt flag, so a
# terminated build stops a running script) and debugger support (breakpoints). The shipped
# libduktape.so is built without them and is not used.
set(KW_DUKTAPE_SOURCE_DIR /usr/share/duktape)
if(NOT EXISTS ${KW_DUKTAPE_SOURCE_DIR}/duktape.c OR NOT EXISTS ${KW_DUKTAPE_SOURCE_DIR}/duk_config.h)
  message(FATAL_ERROR "duktape.c not found in ${KW_DUKTAPE_SOURCE_DIR}: install duktape-dev (Scripts/install-deps)")
endif()
set(KW_DUKTAPE_DIR ${CMAKE_BINARY_DIR}/duktape)
file(MAKE_DIRECTORY ${KW_DUKTAPE_DIR})
# duktape.c includes "duktape.h" and that "duk_config.h" from its own folder, so all three
# live together in the build tree.
configure_file(${KW_DUKTAPE_SOURCE_DIR}/duktape.c ${KW_DUKTAPE_DIR}/duktape.c COPYONLY)
configure_file(${KW_DUKTAPE_SOURCE_DIR}/duktape.h ${KW_DUKTAPE_DIR}/duktape.h COPYONLY)
file(READ ${KW_DUKTAPE_SOURCE_DIR}/duk_config.h KW_DUK_CONFIG)
# DUK_USE_CPP_EXCEPTIONS: the engine is compiled as C++ and unwinds with exceptions instead of
# longjmp, so the destructors of our native functions run when a script error passes through
# them, and a C++ exception they raise becomes a script error.
foreach(option DUK_USE_INTERRUPT_COUNTER DUK_USE_DEBUGGER_SUPPORT DUK_USE_DEBUGGER_INSPECT DUK_USE_CPP_EXCEPTIONS)
  string(REPLACE "#undef ${option}\n" "#define ${option}\n" KW_DUK_CONFIG "${KW_DUK_CONFIG}")
endforeach()
string(REPLACE "#undef DUK_USE_EXEC_TIMEOUT_CHECK\n"
  "#if defined(__cplusplus)\nextern \"C\"\n#endif\nint orvel_duk_exec_timeout_check(void *udata);\n#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) orvel_duk_exec_timeout_check((udata))\n"
  KW_DUK_CONFIG "${KW_DUK_CONFIG}")
foreach(option DUK_USE_INTERRUPT_COUNTER DUK_USE_DEBUGGER_SUPPORT DUK_USE_EXEC_TIMEOUT_CHECK DUK_USE_CPP_EXCEPTIONS)
  string(FIND "${KW_DUK_CONFIG}" "#define ${option}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "duk_config.h of duktape-dev has no '#undef ${option}' line to turn on")
  endif()
endforeach()
set(KW_DUK_CONFIG_OUT ${KW_DUKTAPE_DIR}/duk_config.h)
if(EXISTS ${KW_DUK_CONFIG_OUT})
  file(READ ${KW_DUK_CONFIG_OUT} KW_DUK_CONFIG_OLD)
endif()
if(NOT "${KW_DUK_CONFIG_OLD}" STREQUAL "${KW_DUK_CONFIG}")
  file(WRITE ${KW_DUK_CONFIG_OUT} "${KW_DUK_CONFIG}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KW_DUKTAPE_SOURCE_DIR}/duk_config.h)
# The engine is compiled inside our unit that reads its object layout (it includes duktape.c).
# The folder of this file locates the unit, so the fuzz build (another source tree root) finds it.
get_filename_component(KW_DUKTAPE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../../.. ABSOLUTE)
set(KW_DUKTAPE_UNIT ${KW_DUKTAPE_ROOT}/Src/Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeInternals.c)
target_sources(Orvel.Core PRIVATE ${KW_DUKTAPE_UNIT})
# The engine's own warnings are not ours to mend; it is always optimised (scripts run in it).
set_source_files_properties(${KW_DUKTAPE_UNIT} PROPERTIES LANGUAGE CXX COMPILE_OPTIONS "-w;-O2;-xc++"
  OBJECT_DEPENDS "${KW_DUKTAPE_DIR}/duktape.c;${KW_DUKTAPE_DIR}/duk_config.h")
target_include_directories(Orvel.Core BEFORE PUBLIC ${KW_DUKTAPE_DIR})
target_link_libraries(Orvel.Core PRIVATE m)
