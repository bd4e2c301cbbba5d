#!/usr/bin/env bash
# Drives the real terminal front-end in tmux as a person would: boot the demo, list and type
# files at the prompt, take a call with F12 as the telephone and save its note, open the note
# window with Alt-1, and leave cleanly by key and by signal; a terminal that is too small gets
# a message until it grows.
set -euo pipefail
bin=$1
session="dialvane-e2e-$$"
# A server of its own, so that no other tmux user can disturb the run.
tmux() { command tmux -L "$session" "$@"; }
cleanup() { tmux kill-server 2>/dev/null || true; }
trap cleanup EXIT

screen() { tmux capture-pane -p -t "$session"; }
wait_for() {
    for _ in $(seq 1 300); do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $1"
    screen
    exit 1
}
start() {
    tmux kill-session -t "$session" 2>/dev/null || true
    tmux new-session -d -s "$session" -x "$1" -y "$2" \
        "TERM=xterm-256color $bin --demo --date 1998-12-14 --time 09:00; echo EXIT=\$?; sleep 30"
}

# Boot the demo: AUTOEXEC.BAT ends in the note directory.
start 100 30
wait_for 'C:\DVAN>'
wait_for 'F12 phone'
tmux send-keys -t "$session" 'DIR' Enter
wait_for 'DVANRPT  DOC'
tmux send-keys -t "$session" 'TYPE \AUTOEXEC.BAT' Enter
wait_for 'CD \DVAN'
# F12 is the telephone: a call longer than the three-second minimum opens the note window.
wait_for 'Line closed'
tmux send-keys -t "$session" F12
wait_for 'Line open'
sleep 4
tmux send-keys -t "$session" F12
wait_for '<F1>Save'
tmux send-keys -t "$session" 'I SCH Called about the invoice'
wait_for 'I SCH Called about the invoice'
tmux send-keys -t "$session" F1
wait_for 'C:\DVAN>'
tmux send-keys -t "$session" 'TYPE DVANRPT.DOC|MORE' Enter
wait_for '-- More --'
tmux send-keys -t "$session" Escape
sleep 0.5  # Esc and Alt-1 (sent as Esc 1) must not run together
# The hot key Alt-1 opens the window at the prompt; F10 leaves without saving.
tmux send-keys -t "$session" M-1
wait_for '<F10>Don'"'"'t Save'
tmux send-keys -t "$session" F10
wait_for 'C:\DVAN>'
# F11 powers the PC off; the shell prompt after it shows the terminal is ours again.
tmux send-keys -t "$session" F11
wait_for 'EXIT=0'
if screen | grep -qF 'F12 phone'; then echo "the status line is still on the screen"; exit 1; fi

# A signal ends the run cleanly too.
start 100 30
wait_for 'C:\DVAN>'
pane=$(tmux list-panes -t "$session" -F '#{pane_pid}')
pkill -TERM -P "$pane" -x dialvane
wait_for 'EXIT=143'

# Too small a terminal is told so, and the PC shows once the window is large enough.
start 60 20
wait_for 'needs a terminal of at least 80x25'
tmux resize-window -t "$session" -x 100 -y 30
wait_for 'C:\DVAN>'
tmux send-keys -t "$session" F11
wait_for 'EXIT=0'
echo "terminal front-end: all steps passed"
