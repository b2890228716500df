# The menus of the workload (sourced by run.sh), as menu text for quadrant-mnu.
# Each run appends one line to a file of the user's own per host, so that the
# driver can count the round trips that came back.

MAIN_MENU_TEXT='type: alpha
title: Cluster Main

selection: Exit run
mode: exit
command: echo "exit $(hostname) $$" >>"$HOME/runs.$(hostname)"

selection: Shell run
mode: shell
command: echo "shell $(hostname) $$" >>"$HOME/runs.$(hostname)"

selection: Walk
submenu: WALK

selection: Shared
submenu: SHARED'

WALK_MENU_TEXT='type: alpha
title: Walk Menu

selection: Deeper
submenu: DEEP

selection: Shell run here
mode: shell
command: echo "shell $(hostname) $$" >>"$HOME/runs.$(hostname)"'

DEEP_MENU_TEXT='type: alpha
title: Deep Menu

selection: Nothing here
mode: shell
command: true'

# The menu the two administrators change in turn: each owns one selection.
SHARED_MENU_TEXT='type: alpha
title: Shared Menu

selection: a1 edit 0
mode: shell
command: true

selection: a2 edit 0
mode: shell
command: true

selection: Untouched
mode: shell
command: true'
