# .NET hosting on Mono. The core does not link the run time (it opens libmonosgen-2.0.so.1 with
# dlopen); what it takes from mono-2 is where Mono keeps its frameworks. Our assemblies are
# compiled with mcs into the program folder; without mcs the .NET parts and their tests are left
# out of the build.
# The fuzz build sets KW_ROOT to the source tree; the main build is the tree itself.
if(NOT KW_ROOT)
  set(KW_ROOT ${CMAKE_SOURCE_DIR})
endif()
pkg_check_modules(KW_MONO QUIET mono-2)
set(KW_MONO_FRAMEWORK_ROOT "/usr/lib/mono/")
if(KW_MONO_FOUND)
  pkg_get_variable(_kw_mono_libdir mono-2 libdir)
  cmake_path(SET _kw_mono_root NORMALIZE "${_kw_mono_libdir}/mono/")
  set(KW_MONO_FRAMEWORK_ROOT "${_kw_mono_root}")
endif()
target_compile_definitions(Orvel.Core PRIVATE KW_MONO_FRAMEWORK_ROOT="${KW_MONO_FRAMEWORK_ROOT}")

find_program(KW_MCS mcs)
set(KW_MANAGED_DIR ${KW_ROOT}/Src/Managed)
set(KW_DOTNET OFF)
if(KW_MCS)
  set(KW_DOTNET ON)
  file(GLOB _kw_ifaces_sources CONFIGURE_DEPENDS ${KW_MANAGED_DIR}/KW80CustomActionInterfaces/*.cs)
  file(GLOB _kw_host_sources CONFIGURE_DEPENDS ${KW_MANAGED_DIR}/OVManagedScriptHost/*.cs)
  set(_kw_ifaces ${KW_OUTPUT_DIR}/KW80CustomActionInterfaces.dll)
  set(_kw_host ${KW_OUTPUT_DIR}/OVManagedScriptHost.dll)
  add_custom_command(OUTPUT ${_kw_ifaces}
    COMMAND ${KW_MCS} -nologo -warnaserror+ -target:library -out:${_kw_ifaces} ${_kw_ifaces_sources}
    DEPENDS ${_kw_ifaces_sources}
    COMMENT "Compiling KW80CustomActionInterfaces.dll")
  add_custom_command(OUTPUT ${_kw_host}
    COMMAND ${KW_MCS} -nologo -warnaserror+ -target:library -r:${_kw_ifaces} -r:System.Core.dll -r:Microsoft.CSharp.dll
            -out:${_kw_host} ${_kw_host_sources}
    DEPENDS ${_kw_host_sources} ${_kw_ifaces}
    COMMENT "Compiling OVManagedScriptHost.dll")
  # The MSBuild pages' project reader, loaded through the assembly cache from the program folder.
  file(GLOB _kw_msbuild_tasks_sources CONFIGURE_DEPENDS ${KW_MANAGED_DIR}/KilnworthMSBuildTasks/*.cs)
  set(_kw_msbuild_tasks ${KW_OUTPUT_DIR}/Kilnworth.MSBuild.Tasks.dll)
  add_custom_command(OUTPUT ${_kw_msbuild_tasks}
    COMMAND ${KW_MCS} -nologo -warnaserror+ -target:library -out:${_kw_msbuild_tasks} ${_kw_msbuild_tasks_sources}
    DEPENDS ${_kw_msbuild_tasks_sources}
    COMMENT "Compiling Kilnworth.MSBuild.Tasks.dll")
  # The MSBuild action's structured loggers, one per MSBuild framework assembly that xbuild
  # brings (Mono's 3.5 reference assembly and its 4.x one).
  set(_kw_managed_outputs ${_kw_ifaces} ${_kw_host} ${_kw_msbuild_tasks})
  file(GLOB _kw_msbuild_logging_sources CONFIGURE_DEPENDS ${KW_MANAGED_DIR}/KilnworthMSBuildLogging/*.cs)
  foreach(_kw_gen "v3.5;3.5-api" "v4.0;4.5")
    list(GET _kw_gen 0 _kw_gen_name)
    list(GET _kw_gen 1 _kw_gen_dir)
    set(_kw_framework ${KW_MONO_FRAMEWORK_ROOT}${_kw_gen_dir}/Microsoft.Build.Framework.dll)
    if(EXISTS ${_kw_framework})
      set(_kw_logger ${KW_OUTPUT_DIR}/Kilnworth.MSBuild.Logging.${_kw_gen_name}.dll)
      add_custom_command(OUTPUT ${_kw_logger}
        COMMAND ${KW_MCS} -nologo -warnaserror+ -target:library -r:${_kw_framework} -out:${_kw_logger}
                ${_kw_msbuild_logging_sources}
        DEPENDS ${_kw_msbuild_logging_sources}
        COMMENT "Compiling Kilnworth.MSBuild.Logging.${_kw_gen_name}.dll")
      list(APPEND _kw_managed_outputs ${_kw_logger})
    endif()
  endforeach()
  add_custom_target(KWManagedAssemblies ALL DEPENDS ${_kw_managed_outputs})
  add_dependencies(Orvel.Core KWManagedAssemblies)
endif()
# The framework table sits beside the programs.
configure_file(${KW_ROOT}/Src/Core/Resources/DotNetConfig.xml ${KW_OUTPUT_DIR}/DotNetConfig.xml COPYONLY)
