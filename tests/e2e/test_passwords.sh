#!/usr/bin/env bash
# Passwords in a real terminal: protected menus and their prompt, the password a
# level remembers, the creator password, the entry, quit and system passwords, and
# that no password or scrambling key is ever shown, printed or stored in clear.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer

MENU_KEY=$(key_of DefaultMenuKey)
SELECTION_KEY=$(key_of DefaultSelectionKey)
if [ ${#MENU_KEY} -ne 9 ] || [ ${#SELECTION_KEY} -ne 9 ]; then
  echo "cannot read the two built-in keys from src/dialogs/password.h"
  exit 1
fi
# Keys of another installation, given through the environment (letters and digits
# only: they travel in a shell command line).
OWN_MENU_KEY=Zq8Rt5Wm2
OWN_SELECTION_KEY=Hy4Kp7Nc3

# The plain passwords, unlikely to turn up by chance in any file.
MENU_PW=TGR7QX      # the vault and the menu below it
OTHER_PW=LN42WQ     # another protected menu
SELECT_PW=FX1QJV    # a protected selection
CREATOR_PW=MSTR9ZK
ENTRY_PW=DR5KVQ
QUIT_PW=LV3XJW
SYSTEM_PW=ADM8PZ
ALL_PASSWORDS="$MENU_PW $OTHER_PW $SELECT_PW $CREATOR_PW $ENTRY_PW $QUIT_PW $SYSTEM_PW"

CAPTURES=$WORK/captures.txt  # every screen the checks looked at, text and escapes
OUTPUT=$WORK/output.log      # every byte the terminal received, from every launch
: >"$CAPTURES"
: >"$OUTPUT"

# ---- the stored form of a password ----

# Hex digits (two a byte) unscrambled with a key, as text.
unscrambled_hex() {  # key hex
  local key=$1 hex=$2 j out=""
  for ((j = 0; j < ${#hex} / 2; j++)); do
    out+=$(printf "\\x$(printf '%02X' $((16#${hex:j*2:2} ^ $(rotated "${key:j%9:1}"))))")
  done
  printf '%s' "$out"
}

# ---- the menus ----

make_menus() {
  add_menu MAIN.MNU "type: alpha
title: Password Test Main
selection: Vault
submenu: VAULT
selection: Other place
submenu: OTHER
selection: Guarded selection
password: $SELECT_PW
mode: shell
command: echo ran >$WORK/selection.ran"
  add_menu VAULT.MNU "type: alpha
title: Vault Inside
password: $MENU_PW
selection: Deeper
submenu: DEEPER
selection: Other place
submenu: OTHER
selection: Look at the installation while away
mode: exit
command: cp -a $INSTALL/. $WORK/copying/ && mv $WORK/copying $WORK/during"
  add_menu DEEPER.MNU "type: alpha
title: Deeper Inside
password: $MENU_PW
selection: Nothing here
mode: shell
command: true"
  add_menu OTHER.MNU "type: alpha
title: Other Inside
password: $OTHER_PW
selection: Nothing here either
mode: shell
command: true"
}

# ---- the terminal ----

# The program in a new tmux server; everything the pane receives is logged.
launch() {  # environment [args...]
  local environment=$1
  shift
  E2E_ENV=$environment E2E_LOG=$OUTPUT start_quadrant xterm "$@"
}

# Keeps the screen for the final search, then shows whether the text is there.
shot() {
  { screen_text; screen_escapes; } >>"$CAPTURES"
}
see() {  # text [seconds]
  wait_for "$@" && shot
}
absent() {  # text
  shot
  ! screen_text | grep -qF -- "$1"
}
row_has() {  # row text
  screen_row "$1" | grep -qF -- "$2"
}

# Esc, then a pause: Esc followed quickly by a letter reads as Alt+letter.
esc() {
  send_keys Escape
  sleep 0.1
}

# A check whose failure leaves the program somewhere the next steps do not expect:
# false then, so that the case ends instead of waiting out every later step.
must() {  # description command...
  local before=$FAILURES
  check "$@"
  [ "$FAILURES" -eq "$before" ]
}

# The screens kept after a given line of the captures show a text.
captured_since() {  # line text
  tail -n +"$(($1 + 1))" "$CAPTURES" | grep -qF -- "$2"
}

# The prompt's field (row 23) shows exactly n dashes and nothing else.
field_is() {  # n
  screen_row 23 | grep -qE "^│ -{$1} *│$"
}
field_shows() {  # n
  if wait_until 5 field_is "$1"; then shot; return 0; fi
  echo "  field row: [$(screen_row 23)], wanted $1 dash(es)" >&2
  return 1
}

# The characters of the screen that blink (SGR 5), blanks left out, one row a line.
blinking() {
  screen_escapes | perl -CS -ne '
    our $blink; $blink = 0 if $. == 1;
    my $out = "";
    while (/\G(?:\e\[([0-9;:]*)m|\e[^\[]|(.))/gcs) {
      if (defined $1) {
        for my $v (split /[;:]/, ($1 eq "" ? "0" : $1)) {
          $v = 0 if $v eq "";
          if ($v == 0 || $v == 25) { $blink = 0 } elsif ($v == 5 || $v == 6) { $blink = 1 }
        }
      } elsif (defined $2 && $2 ne " " && $2 ne "\n" && $blink) { $out .= $2 }
    }
    print "$.:$out\n" if $out ne "";'
}
only_error_blinks() {
  local got
  got=$(blinking)
  shot
  [ "$got" = "24:Passwordenteredisnotcorrect" ] ||
    { echo "  blinking cells: [$got]" >&2; return 1; }
}

# No typed character shows: the screen holds no piece of the password.
screen_hides() {  # typed text
  shot
  ! screen_text | grep -qiF -- "$1"
}

ends_with() {  # status
  local got
  got=$(wait_exit)
  shot
  [ "$got" = "$1" ] || { echo "  exit status [$got], wanted $1" >&2; return 1; }
}
# The program's screen is gone: the alternate screen was left.
screen_left() {
  ! screen_text | grep -qF '║'
}
running() {
  ps -o comm= --ppid "$(pane_pid)" 2>/dev/null | grep -qx quadrant
}

quit_quadrant() {
  esc
  see "Exit Quadrant" && send_keys y && ends_with 0
}

# Types a password and Enter at the prompt now shown.
answer() {  # text
  send_text "$1"
  field_shows "${#1}" && send_keys Enter
}

# ---- what must never be in clear ----

files_hold() {  # directory text: the files that hold the text (any case)
  LC_ALL=C grep -rliF -- "$2" "$1" 2>/dev/null || true
}
no_password_in() {  # directory
  local pw found=""
  for pw in $ALL_PASSWORDS; do
    found+=" $(files_hold "$1" "$pw")"
  done
  found=${found// /}
  [ -z "$found" ] || { echo "  plain passwords in: $found" >&2; return 1; }
}
# The program file carries its built-in keys as settings; no other file may.
no_key_in() {  # directory key...
  local dir=$1 key found=""
  shift
  for key in "$@"; do
    found+=" $(LC_ALL=C grep -rlF -- "$key" "$dir" 2>/dev/null | grep -vxF "$dir/quadrant" || true)"
  done
  found=${found// /}
  [ -z "$found" ] || { echo "  scrambling key in: $found" >&2; return 1; }
}
record_has_no_key() {  # key...
  local key
  for key in "$@"; do
    if "$SETUPTRAILER" record "$INSTALL/quadrant" | grep -qF -- "$key"; then return 1; fi
  done
}
installation_keeps_secrets() {
  check "no plain password in any file of the installation" no_password_in "$INSTALL"
  check "no scrambling key in any written file of the installation" \
    no_key_in "$INSTALL" "$MENU_KEY" "$SELECTION_KEY"
  check "no scrambling key in the setup record" record_has_no_key "$MENU_KEY" "$SELECTION_KEY"
}

# ---- protected menus: the prompt, wrong answers, Esc, the remembered password ----
test_protected_menus() {
  install_quadrant
  make_menus
  rm -rf "$WORK/copying" "$WORK/during"
  mkdir "$WORK/copying"
  launch ""
  must "the main menu shows" see "Password Test Main" || return

  send_keys a
  must "a protected sub-menu asks for its password" see "Enter password for menu VAULT" || return
  check "the prompt stands on the prompt window's top border" \
    row_has 22 "┌─ Enter password for menu VAULT ─"
  check "the menu behind the prompt is not opened yet" absent "Vault Inside"
  send_text "tgr"
  check "each typed character shows as a dash" field_shows 3
  check "no typed character shows" screen_hides "tgr"
  send_text "zz"
  check "five characters, five dashes" field_shows 5
  send_keys Enter
  must "a wrong password is answered" see "Password entered is not correct" || return
  check "the answer stands on the bottom border" \
    row_has 24 "─ Password entered is not correct ─"
  check "the answer blinks, and nothing else does" only_error_blinks
  check "the prompt asks again" row_has 22 "Enter password for menu VAULT"
  check "the field is empty again" field_shows 0
  check "the wrong password does not open the menu" absent "Vault Inside"
  send_text "q"
  check "typing again keeps the answer on the border" field_shows 1
  check "the answer stays while the user tries again" row_has 24 "Password entered is not correct"
  send_text "wertyuio"
  check "the field takes eight characters at most" field_shows 8

  esc
  must "Esc closes the prompt" wait_gone "Enter password for menu VAULT" || return
  must "Esc leaves the parent on the screen" see "Password Test Main" || return
  check "Esc takes the answer away too" absent "Password entered is not correct"
  check "Esc opens nothing" absent "Vault Inside"
  check "the menu below the prompt is whole again" row_has 22 "║"

  send_keys a
  must "the prompt comes back" see "Enter password for menu VAULT" || return
  check "a new prompt shows no old answer" absent "Password entered is not correct"
  answer "tgr7qx"
  must "the right password typed in lower case opens the menu" see "Vault Inside" || return
  check "the prompt is gone" absent "Enter password"

  send_keys a
  must "a deeper menu with the same password opens" see "Deeper Inside" || return
  check "without asking for it" absent "Enter password"
  esc
  must "Esc goes back to the vault" see "Vault Inside" || return
  check "without asking again" absent "Enter password"

  send_keys b
  must "a menu with another password asks for it" see "Enter password for menu OTHER" || return
  answer "LN42WQ"
  must "its own password in upper case opens it" see "Other Inside" || return
  esc
  must "back in the vault" see "Vault Inside" || return

  # An exit-mode run: the program ends, the batch looks at the installation, the
  # program comes back to the vault.
  send_keys c
  must "the batch copied the installation" wait_until 15 test -d "$WORK/during" || return
  local restart
  restart=$(find "$WORK/during" -maxdepth 1 -iname '*.rst' | head -1)
  check "the restart file was there while the batch ran" test -n "$restart"
  if [ -n "$restart" ]; then
    local line hex
    line=$(grep -a '^"VAULT",' "$restart" | tr -d '\r')
    hex=$(printf '%s' "$line" | sed -n 's/^"VAULT",[0-9]*,"\([0-9A-F]*\)"$/\1/p')
    check "the restart file keeps the vault's password scrambled" \
      test "$(unscrambled_hex "$MENU_KEY" "$hex")" = "$MENU_PW"
  fi
  check "no plain password in any file while the batch ran" no_password_in "$WORK/during"
  check "no scrambling key in any file while the batch ran" \
    no_key_in "$WORK/during" "$MENU_KEY" "$SELECTION_KEY"
  must "after an exit-mode run the vault comes back" see "Vault Inside" 15 || return
  check "the vault opens again without a prompt" absent "Enter password"
  check "the restart file is gone after re-entry" \
    test -z "$(find "$INSTALL" -maxdepth 1 -iname '*.rst')"

  esc
  must "back on the main menu" see "Password Test Main" || return
  send_keys b
  must "the other menu asks from the main menu too" see "Enter password for menu OTHER" || return
  answer "$MENU_PW"
  must "the vault's password does not open another menu" see "Password entered is not correct" || return
  esc
  must "Esc again leaves the main menu" see "Password Test Main" || return
  check "the program quits normally" quit_quadrant
  installation_keeps_secrets
}

# ---- the creator password opens everything ----
test_creator_password() {
  install_quadrant
  make_menus
  make_saved "$INSTALL/quadrant" "CreatorPassword:raw=$(stored_password "$SELECTION_KEY" "$CREATOR_PW")"
  launch ""
  must "creator: the main menu shows" see "Password Test Main" || return
  send_keys a
  must "creator: the vault asks" see "Enter password for menu VAULT" || return
  answer "mstr9zk"
  must "creator: the creator password opens the vault" see "Vault Inside" || return
  send_keys a
  must "creator: then the deeper menu opens without a prompt" see "Deeper Inside" || return
  check "creator: no prompt for the deeper menu" absent "Enter password"
  esc
  must "creator: back in the vault" see "Vault Inside" || return
  esc
  must "creator: back on the main menu" see "Password Test Main" || return
  send_keys b
  must "creator: the other menu asks" see "Enter password for menu OTHER" || return
  answer "$CREATOR_PW"
  must "creator: the creator password opens the other menu" see "Other Inside" || return
  esc
  must "creator: back on the main menu again" see "Password Test Main" || return
  send_keys c
  must "creator: a protected selection asks" see "Enter password for selection" || return
  answer "$CREATOR_PW"
  check "creator: the creator password runs the selection" wait_until 10 test -f "$WORK/selection.ran"
  must "creator: the menu comes back after the run" see "Password Test Main" || return
  check "creator: the program quits" quit_quadrant
  installation_keeps_secrets
}

# ---- the entry password ----
test_entry_password() {
  install_quadrant
  make_menus
  make_saved "$INSTALL/quadrant" "EntryPassword:raw=$(stored_password "$SELECTION_KEY" "$ENTRY_PW")"
  launch ""
  must "entry: the password is asked at start" \
    see "Enter password required when entering Quadrant" || return
  check "entry: on the prompt's top border" \
    row_has 22 "┌─ Enter password required when entering Quadrant ─"
  check "entry: no menu before the password" absent "Password Test Main"
  esc
  must "entry: Esc ends the program with status 0" ends_with 0 || return
  check "entry: the terminal is restored" terminal_restored
  check "entry: the program's screen is gone" screen_left

  launch ""
  must "entry: asked again at the next start" see "Enter password required when entering Quadrant" || return
  answer "dr5kvx"
  must "entry: a wrong password is answered" see "Password entered is not correct" || return
  check "entry: the answer blinks" only_error_blinks
  check "entry: still no menu" absent "Password Test Main"
  answer "dr5kvq"
  must "entry: the right password opens the main menu" see "Password Test Main" || return
  check "entry: the prompt is gone" absent "Enter password"
  check "entry: the program quits" quit_quadrant
  check "entry: the terminal is restored after quitting" terminal_restored
  installation_keeps_secrets
}

# ---- the quit password ----
test_quit_password() {
  install_quadrant
  make_menus
  make_saved "$INSTALL/quadrant" "QuitPassword:raw=$(stored_password "$SELECTION_KEY" "$QUIT_PW")"
  local from
  from=$(wc -l <"$CAPTURES")
  launch ""
  must "quit: the main menu shows without a prompt" see "Password Test Main" || return
  esc
  must "quit: Esc asks for the quit password" see "Enter password required when quiting Quadrant" || return
  check "quit: on the prompt's top border" \
    row_has 22 "┌─ Enter password required when quiting Quadrant ─"
  check "quit: instead of the question" absent "Exit Quadrant"
  esc
  must "quit: Esc at the prompt keeps the program" wait_gone "Enter password required when quiting" || return
  must "quit: the main menu is still there" see "Password Test Main" || return
  check "quit: the program is still running" running
  esc
  must "quit: Esc asks again" see "Enter password required when quiting Quadrant" || return
  answer "lv3xjq"
  must "quit: a wrong password is answered" see "Password entered is not correct" || return
  check "quit: a wrong password does not end the program" running
  answer "lv3xjw"
  must "quit: the right password ends the program at once" ends_with 0 || return
  check "quit: no question was asked" not captured_since "$from" "Exit Quadrant"
  check "quit: the terminal is restored" terminal_restored
  check "quit: the program's screen is gone" screen_left

  # In a sub-menu Esc goes back; only the main menu asks.
  launch ""
  must "quit: started again" see "Password Test Main" || return
  send_keys b
  must "quit: the other menu asks for its own password" see "Enter password for menu OTHER" || return
  answer "$OTHER_PW"
  must "quit: the other menu opens" see "Other Inside" || return
  esc
  must "quit: Esc in a sub-menu goes back without the quit password" see "Password Test Main" || return
  check "quit: no quit prompt in a sub-menu" absent "Enter password required when quiting"
  esc
  must "quit: Esc on the main menu asks" see "Enter password required when quiting Quadrant" || return
  answer "$CREATOR_PW"
  must "quit: no creator password is set, so it does not help" see "Password entered is not correct" || return
  answer "$QUIT_PW"
  must "quit: the upper-case password ends it" ends_with 0 || return
  installation_keeps_secrets
}

# ---- the system password ----
test_system_password() {
  install_quadrant
  make_menus
  make_saved "$INSTALL/quadrant" "SystemPassword:raw=$(stored_password "$SELECTION_KEY" "$SYSTEM_PW")"
  launch ""
  must "system: the main menu shows" see "Password Test Main" || return
  send_text "/"
  must "system: / asks for the system password" \
    see "Enter password required for system menus/windows" || return
  check "system: on the prompt's top border" \
    row_has 22 "┌─ Enter password required for system menus/windows ─"
  answer "adm8p"
  must "system: a wrong password is answered" see "Password entered is not correct" || return
  check "system: the answer blinks" only_error_blinks
  check "system: no system menu after a wrong password" absent "Add a selection"
  esc
  must "system: Esc closes the prompt" wait_gone "Enter password required for system" || return
  must "system: Esc leaves the main menu" see "Password Test Main" || return
  check "system: no system menu after Esc" absent "Add a selection"
  send_text "/"
  must "system: asked again" see "Enter password required for system menus/windows" || return
  answer "adm8pz"
  must "system: the right password closes the prompt" wait_gone "Enter password required for system" || return
  # The system menu, when there is one, goes with Esc.
  if wait_until 1 screen_has "Add a selection"; then
    shot
    esc
  fi
  must "system: the main menu is there afterwards" see "Password Test Main" || return
  check "system: the program quits" quit_quadrant
  installation_keeps_secrets
}

# ---- keys of the installation's own, from the environment ----
test_own_keys() {
  install_quadrant
  local environment="QUADRANT_MENU_KEY=$OWN_MENU_KEY QUADRANT_SELECTION_KEY=$OWN_SELECTION_KEY"
  make_menus
  cp "$INSTALL/VAULT.MNU" "$WORK/vault.default"
  QUADRANT_MENU_KEY=$OWN_MENU_KEY QUADRANT_SELECTION_KEY=$OWN_SELECTION_KEY make_menus
  check "own keys: the menus are scrambled differently" not cmp -s "$WORK/vault.default" "$INSTALL/VAULT.MNU"
  make_saved "$INSTALL/quadrant" "CreatorPassword:raw=$(stored_password "$OWN_SELECTION_KEY" "$CREATOR_PW")"
  launch "$environment"
  must "own keys: the main menu shows" see "Password Test Main" || return
  send_keys a
  must "own keys: the vault asks" see "Enter password for menu VAULT" || return
  answer "$MENU_PW"
  must "own keys: its password opens it" see "Vault Inside" || return
  esc
  must "own keys: back on the main menu" see "Password Test Main" || return
  send_keys b
  must "own keys: the other menu asks" see "Enter password for menu OTHER" || return
  answer "$CREATOR_PW"
  must "own keys: the creator password opens it" see "Other Inside" || return
  esc
  must "own keys: back on the main menu again" see "Password Test Main" || return
  check "own keys: the program quits" quit_quadrant
  check "own keys: no plain password in any file" no_password_in "$INSTALL"
  check "own keys: neither key in any file, the program file included" \
    test -z "$(LC_ALL=C grep -rlF -e "$OWN_MENU_KEY" -e "$OWN_SELECTION_KEY" "$INSTALL")"
  check "own keys: neither key on any screen or in the output" \
    test -z "$(LC_ALL=C grep -lF -e "$OWN_MENU_KEY" -e "$OWN_SELECTION_KEY" "$CAPTURES" "$OUTPUT")"
}

# ---- nothing secret was shown or printed in any of the runs ----
test_nothing_shown() {
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  check "the screens were captured" test -s "$CAPTURES"
  check "the output was logged" test -s "$OUTPUT"
  check "the captures show the prompts" grep -qF "Enter password for menu VAULT" "$CAPTURES"
  check "the output holds the prompts as the program sent them" \
    grep -qaF "Enter password for menu VAULT" "$OUTPUT"
  local pw found=""
  for pw in $ALL_PASSWORDS; do
    if LC_ALL=C grep -qiF -- "$pw" "$CAPTURES" "$OUTPUT"; then found+=" $pw"; fi
  done
  check "no password on any screen or in anything the terminal received" test -z "$found"
  [ -z "$found" ] || echo "  shown:$found" >&2
  check "no scrambling key on any screen or in anything the terminal received" \
    test -z "$(LC_ALL=C grep -lF -e "$MENU_KEY" -e "$SELECTION_KEY" "$CAPTURES" "$OUTPUT")"
}

# A case that loses its way ends early; the next one starts afresh.
for case in test_protected_menus test_creator_password test_entry_password \
  test_quit_password test_system_password test_own_keys test_nothing_shown; do
  "$case" || true
done
finish
