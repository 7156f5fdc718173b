#!/bin/bash
# The bash completion of selk: complete -p names the function, the function (driven as bash
# drives it, with COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT) offers the options and their
# values and '/?' quoted; then the same typed into a real bash in tmux. The zsh completion is
# checked for its syntax and typed into a real zsh in tmux. Both scripts are made at build time
# from the option table.
#
#   completion.sh DATA-DIRECTORY
set -u
data=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/selk-completion.XXXXXX")
trap 'tmux -L "selk-completion-$$" kill-server 2>/dev/null; rm -rf "$work"' EXIT
touch "$work/may.png" "$work/march.png" "$work/other.txt"
cd "$work" || fail "no scratch directory"

# shellcheck source=/dev/null
. "$data/selk.bash"
[ "$(complete -p selk)" = "complete -F _selk selk" ] || fail "complete -p selk gives '$(complete -p selk)'"
pass "complete -p selk names _selk"

# offers "WORD WORD ..." EXPECTED...: the line is split as bash splits it (at blanks and at "=").
offers() {
    local line=$1; shift
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    local word
    for word in $line; do
        while [[ $word == *=* ]]; do
            COMP_WORDS+=("${word%%=*}" "=")
            word=${word#*=}
        done
        [ -n "$word" ] && COMP_WORDS+=("$word")
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _selk
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    local want
    want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$got" = "$want" ] || fail "'$line' offers '$got', expected '$want'"
    pass "'$line' offers $*"
}

offers "selk --mon"             --month= --months=
offers "selk --b"               --browse
offers "selk -"                 --output= -o --display= --scale= --month= --browse --months= --south --at= \
                                --phases --ics= --help -h --version -V --reform= --now
offers "selk /"                 "'/?'"
offers "selk 9305 --so"         --south
offers "selk --display=w"       window
offers "selk --display="        window terminal
offers "selk --months=1"        1 10 11 12
offers "selk --output=ma"       march.png may.png
offers "selk --ph"              --phases
offers "selk --ics=ma"          march.png may.png
offers "selk --ics m"           march.png may.png
offers "selk -o m"              march.png may.png
offers "selk --output m"        march.png may.png
offers "selk --month=19"
offers "selk --at="
offers "selk --reform="         1582 1752 gregorian julian
offers "selk --reform=g"        gregorian
# A value as the next word, as the parser takes it.
offers "selk --scale "          1 2 3 4
offers "selk --display t"       terminal
offers "selk --months 1"        1 10 11 12
offers "selk --at "
offers "selk --month "

command -v zsh >/dev/null && { zsh -n "$data/_selk" || fail "the zsh completion does not parse"; pass "zsh completion parses"; }

# Typed into a real bash: what the line becomes after Tab.
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed, the typed part is left out"; exit 0; }
tmux_() { tmux -L "selk-completion-$$" -f /dev/null "$@"; }
tmux_ new-session -d -s c -x 120 -y 10 "bash --norc --noprofile" || fail "cannot start tmux"
tmux_ send-keys -t c ". '$data/selk.bash'; PS1='$ '; clear" Enter
# Waits until the session's pane shows a line that is only the prompt: the set-up line has run
# and the shell reads the next line itself (keys typed earlier are echoed by the terminal first).
wait_for_prompt() {
    local session=$1 line=$2
    for _ in $(seq 1000); do
        [ "$(tmux_ capture-pane -p -t "$session" | grep -cxF "$line")" -gt 0 ] && return
        sleep 0.01
    done
    fail "$session: no prompt '$line' after the set-up line"
}
wait_for_prompt c '$'
# typed SESSION PROMPT KEYS EXPECTED: the line after KEYS and Tab in that shell's pane.
typed_in() {
    local session=$1 prompt=$2 keys=$3 expected=$4 tries=500
    tmux_ send-keys -t "$session" C-u "$keys" Tab
    until [ "$(tmux_ capture-pane -p -t "$session" | grep -F "$prompt" | tail -n 1)" = "$prompt$expected" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] ||
            fail "$session: '$keys' Tab gives '$(tmux_ capture-pane -p -t "$session" | grep -F "$prompt" | tail -n 1)'"
        sleep 0.01
    done
    pass "$session: '$keys' Tab gives '$expected'"
}
typed() { typed_in c '$ ' "$@"; }
# (tmux shows no trailing blanks.)
typed "selk --display=w" "selk --display=window"
typed "selk --b" "selk --browse"
typed "selk /" "selk '/?'"
typed "selk --output=may" "selk --output=may.png"
typed "selk --months=1" "selk --months=1"
typed "selk --sc" "selk --scale="
typed "selk --display t" "selk --display terminal"

# The same in zsh, with the completion system loading _selk from the data directory.
command -v zsh >/dev/null || { echo "SKIP: zsh is not installed, its typed part is left out"; exit 0; }
tmux_ new-session -d -s z -x 120 -y 10 "zsh -f" || fail "cannot start zsh in tmux"
tmux_ send-keys -t z "fpath=('$data' \$fpath); autoload -Uz compinit; compinit -u -D; PS1='%% '; clear" Enter
wait_for_prompt z '%'
zsh_typed() { typed_in z '% ' "$@"; }
zsh_typed "selk --sc" "selk --scale="
zsh_typed "selk --sou" "selk --south"
zsh_typed "selk --display=w" "selk --display=window"
zsh_typed "selk --display w" "selk --display window"
zsh_typed "selk -o may" "selk -o may.png"
zsh_typed "selk --output=may" "selk --output=may.png"
