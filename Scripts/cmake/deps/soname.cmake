# Libraries the core opens with dlopen on first use instead of linking them.
include_guard(GLOBAL)

# kw_soname(<var> <library>): the name the dynamic loader knows <library> by.
function(kw_soname var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE _kw_headers RESULT_VARIABLE _kw_result)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" _kw_match "${_kw_headers}")
  if(NOT _kw_result EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME found in ${library}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# kw_open_on_first_use(<NAME> <pkg-config module> <library>): the core compiles against the
# module's headers and gets the library's soname as KW_<NAME>_SONAME, but does not link it.
function(kw_open_on_first_use name module library)
  pkg_check_modules(KW_${name} REQUIRED ${module})
  find_library(KW_${name}_LIBRARY NAMES ${library} HINTS ${KW_${name}_LIBRARY_DIRS} REQUIRED)
  kw_soname(_kw_soname ${KW_${name}_LIBRARY})
  target_include_directories(Orvel.Core PRIVATE ${KW_${name}_INCLUDE_DIRS})
  target_compile_options(Orvel.Core PRIVATE ${KW_${name}_CFLAGS_OTHER})
  target_compile_definitions(Orvel.Core PRIVATE KW_${name}_SONAME="${_kw_soname}")
endfunction()
