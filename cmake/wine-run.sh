#!/bin/sh
# Runs a Windows program of the cross build under Wine, quietly, in the build's own
# Wine prefix unless WINEPREFIX names one.
WINEDEBUG=${WINEDEBUG:--all}
WINEPREFIX=${WINEPREFIX:-${QUADRANT_WINEPREFIX:-$HOME/.quadrant-wine}}
export WINEDEBUG WINEPREFIX
exec wine "$@"
