include_guard(GLOBAL)

# morvel_test_program(TARGET VARIABLE): sets VARIABLE to what a test script runs as the
# program of TARGET: the program itself, or, in a cross-compiled build with an emulator, a
# script beside it with its name but not its suffix (`morvel-expand` for
# `morvel-expand.exe`) that runs, under the emulator, the program of its own name with the
# suffix. A copy of both under another name runs as that name, as the program would.
function(morvel_test_program target variable)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(launcher $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  file(GENERATE OUTPUT ${launcher}
       CONTENT "#!/bin/sh\nexec '${emulator}' \"$0${CMAKE_EXECUTABLE_SUFFIX}\" \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(${variable} ${launcher} PARENT_SCOPE)
endfunction()
