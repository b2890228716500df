# Installation on Windows: one folder (Program Files\Quadrant) holds what C: holds
# on POSIX — the program file with its setup block, MENU.BAT that starts it, the
# starter menus, the keys file, the help file and the two tools. The installed setup
# record keeps each user's batch, restart and setup files on U:, the user's own
# %LOCALAPPDATA%\Quadrant. Packages: cpack -G NSIS (an installer) or -G ZIP.
install(TARGETS quadrant RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/demo/MENU.BAT DESTINATION .)
quadrant_install_starter(.)
install(PROGRAMS $<TARGET_FILE:mnutool> DESTINATION . RENAME quadrant-mnu.exe)
install(PROGRAMS $<TARGET_FILE:setuptrailer> DESTINATION .)
install(CODE "set(QUADRANT_STRIP \"${CMAKE_STRIP}\")
set(QUADRANT_STRIP_ALSO quadrant-mnu.exe setuptrailer.exe)
set(QUADRANT_RUNNER \"${CMAKE_CROSSCOMPILING_EMULATOR}\")
set(QUADRANT_SETUPTRAILER \"$<TARGET_FILE:setuptrailer>\")
set(QUADRANT_PROGRAM quadrant.exe)")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install-setup-block.cmake)

set(CPACK_PACKAGE_NAME Quadrant)
set(CPACK_PACKAGE_VENDOR "Quadrant developers")
set(CPACK_PACKAGE_VERSION 1.2.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen menu shell for the console")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quadrant)
set(CPACK_PACKAGE_FILE_NAME quadrant-1.2.0-win64)
set(CPACK_GENERATOR NSIS ZIP)
# A 64-bit installer for the 64-bit program (and for a Wine that has no 32-bit half).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Quadrant)
set(CPACK_NSIS_PACKAGE_NAME Quadrant)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The Start menu entry opens a console on MENU.BAT, the way Quadrant is started.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Quadrant.lnk' '$INSTDIR\\\\MENU.BAT' '' '$SYSDIR\\\\cmd.exe'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$START_MENU\\\\Quadrant.lnk'")
include(CPack)
