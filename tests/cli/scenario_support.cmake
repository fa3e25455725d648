# Pieces shared by the command-line scenarios. EMULATOR is set when the tool runs under Wine.

# run(<expected exit, or FAIL for any but 0> <regex for stdout and stderr together> args...):
# runs the tool and adds what went wrong to the caller's failures.
function(run expect pattern)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" text "${out}${err}")
  if(expect STREQUAL "FAIL" AND status EQUAL 0)
    list(APPEND failures "quillet ${ARGN}: succeeded, failure expected: ${text}")
  elseif(NOT expect STREQUAL "FAIL" AND NOT status EQUAL expect)
    list(APPEND failures "quillet ${ARGN}: exit ${status}, ${expect} expected: ${text}")
  elseif(NOT text MATCHES "${pattern}")
    list(APPEND failures "quillet ${ARGN}: output does not match ${pattern}: ${text}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A path as the tool sees it: under Wine a Linux path is reached through drive Z:.
function(tool_path out path)
  if(EMULATOR)
    string(REPLACE "/" "\\" path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Points the library's own registry key at folder: under Wine in the prefix's registry, natively
# in the file ${WORK}/registry.ini (the scenario sets QUILLET_REGISTRY to it).
function(set_own_core_path folder)
  tool_path(value "${folder}")
  if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} reg add "HKCU\\Software\\Corvane\\Quillet\\Core"
                            /v Path /d "${value}" /f
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "reg add failed: ${status}")
    endif()
  else()
    file(WRITE "${WORK}/registry.ini" "[Software\\Corvane\\Quillet\\Core]\nPath=${value}\n")
  endif()
endfunction()

function(clear_own_core_path)
  if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} reg delete "HKCU\\Software\\Corvane\\Quillet\\Core"
                            /v Path /f
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
endfunction()
