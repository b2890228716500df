# Install step of both systems: the installed program file stripped (and the files
# in QUADRANT_STRIP_ALSO) and a saved setup record appended to it — no directory
# labels or password names; the batch, restart and setup files on U:, the user's
# own directory. Set before: QUADRANT_PROGRAM (below the install root),
# QUADRANT_STRIP, QUADRANT_RUNNER (how a built tool runs: empty, or an emulator),
# QUADRANT_SETUPTRAILER.
set(program "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUADRANT_PROGRAM}")
# Stripping drops the build's trailer; the block is appended after it.
if(QUADRANT_STRIP)
  execute_process(COMMAND "${QUADRANT_STRIP}" "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Stripping ${program} failed")
  endif()
  foreach(file ${QUADRANT_STRIP_ALSO})
    execute_process(COMMAND "${QUADRANT_STRIP}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file}")
  endforeach()
endif()
execute_process(COMMAND ${QUADRANT_RUNNER} "${QUADRANT_SETUPTRAILER}" "${program}"
                RESULT_VARIABLE status)
if(status EQUAL 0)
  execute_process(COMMAND ${QUADRANT_RUNNER} "${QUADRANT_SETUPTRAILER}" set "${program}"
    SystemDir= RamMenuDir= UserMenuDirs= CommandsDir= "BatchDir=U:\\"
    SystemPassword= QuitPassword= EntryPassword= CreatorPassword= TempFileName=U:QX
    RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Writing the setup block of ${program} failed")
endif()
message(STATUS "Setup block: ${program}")
