@ECHO OFF
REM Starts Quadrant. A selection that runs in exit mode ends the program; this
REM batch then runs its commands, and their last line starts it again.
IF "%QUADRANT_HANDOVER%"=="" SET QUADRANT_HANDOVER=%TEMP%\QUADRANT-%RANDOM%%RANDOM%.BAT
IF EXIST "%QUADRANT_HANDOVER%" DEL "%QUADRANT_HANDOVER%"
"%~dp0QUADRANT.EXE" %*
IF EXIST "%QUADRANT_HANDOVER%" "%QUADRANT_HANDOVER%"
SET QUADRANT_HANDOVER=
