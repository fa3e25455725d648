# tool_path(<var> <path> [SLASHES]): a path of the build machine as the program under test
# reaches it. Under Wine (QUILLET_UNDER_WINE) a Linux path is reached through drive Z: and is
# written with backslashes, as a Windows program writes paths; SLASHES keeps its slashes, for a
# path that goes into a C string or has more joined to it with "/". Natively the path is as given.
# The build's CMakeLists (through QuilletTesting.cmake) and the scenario scripts
# (through scenario_support.cmake) share it.
function(tool_path var path)
  cmake_parse_arguments(PARSE_ARGV 2 arg "SLASHES" "" "")
  if(QUILLET_UNDER_WINE)
    set(path "Z:${path}")
    if(NOT arg_SLASHES)
      string(REPLACE "/" "\\" path "${path}")
    endif()
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()
