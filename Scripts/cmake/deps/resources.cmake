# Files embedded into a library as one generated source that defines `<NAMESPACE>::<FUNCTION>()`,
# the files' bytes by name (declared in HEADER as a list of TEmbeddedResource). A file's name is
# its path below BASE ("Images/BUILD.png"), or without BASE its name without extension. ORIGIN
# names the folder in the generated file's first line. The source is written only when it
# changes, so an unchanged tree does not rebuild it.
function(kw_embed_files)
  cmake_parse_arguments(E "" "OUTPUT;HEADER;NAMESPACE;FUNCTION;ORIGIN;BASE" "FILES" ${ARGN})
  set(body "")
  set(table "")
  set(index 0)
  foreach(file ${E_FILES})
    if(E_BASE)
      file(RELATIVE_PATH name ${E_BASE} ${file})
    else()
      get_filename_component(name ${file} NAME_WE)
    endif()
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const unsigned char kResource${index}[] = {${bytes}};\n")
    string(APPEND table "      {\"${name}\", kResource${index}, sizeof(kResource${index})},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(content "// Generated from ${E_ORIGIN} at configure time; do not edit.\n#include \"${E_HEADER}\"\n\nnamespace {\n${body}} // namespace\n\nnamespace ${E_NAMESPACE} {\n\nconst std::vector<TEmbeddedResource>& ${E_FUNCTION}() {\n  static const std::vector<TEmbeddedResource> resources = {\n${table}  };\n  return resources;\n}\n\n} // namespace ${E_NAMESPACE}\n")
  if(EXISTS ${E_OUTPUT})
    file(READ ${E_OUTPUT} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${E_OUTPUT} "${content}")
  endif()
endfunction()

# Files the core keeps as resources (Src/Core/Resources/**), found by their path below that folder.
# The fuzz build sets KW_ROOT to the source tree; the main build is the tree itself.
if(NOT KW_ROOT)
  set(KW_ROOT ${CMAKE_SOURCE_DIR})
endif()
file(GLOB_RECURSE KW_RESOURCE_FILES CONFIGURE_DEPENDS ${KW_ROOT}/Src/Core/Resources/*)
list(SORT KW_RESOURCE_FILES)
set(KW_RESOURCE_SOURCE ${CMAKE_BINARY_DIR}/generated/Orvel.Core.EmbeddedResources.cpp)
kw_embed_files(OUTPUT ${KW_RESOURCE_SOURCE} HEADER Core/Utils/Orvel.Core.Resources.h NAMESPACE Orvel
               FUNCTION EmbeddedResources ORIGIN Src/Core/Resources BASE ${KW_ROOT}/Src/Core/Resources
               FILES ${KW_RESOURCE_FILES})
target_sources(Orvel.Core PRIVATE ${KW_RESOURCE_SOURCE})
