include_guard(GLOBAL)

# morvel_test_program(TARGET VARIABLE): sets VARIABLE to what a test script runs as the
# program of TARGET: the program itself, or, in a cross-compiled build with an emulator, a
# script in the build directory that runs it under the emulator, so that every script runs
# Windows programs as it runs native ones.
function(morvel_test_program target variable)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(launcher ${CMAKE_BINARY_DIR}/under-emulator/${target})
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  file(GENERATE OUTPUT ${launcher}
       CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(${variable} ${launcher} PARENT_SCOPE)
endfunction()
