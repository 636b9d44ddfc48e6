# kw_soname(<var> <library>): the name the dynamic loader knows <library> by, for the libraries the
# core opens with dlopen on first use instead of linking them.
include_guard(GLOBAL)
function(kw_soname var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE _kw_headers RESULT_VARIABLE _kw_result)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" _kw_match "${_kw_headers}")
  if(NOT _kw_result EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME found in ${library}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
