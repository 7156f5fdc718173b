#!/bin/bash
# The bash completion of selk: complete -p names the function, the function (driven as bash
# drives it, with COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT) offers the options and their
# values and '/?' quoted; then the same typed into a real bash in tmux. The zsh completion is
# checked for its syntax and typed into a real zsh in tmux. The fish completion, loaded as fish
# loads it (from a directory of fish_complete_path), is asked what it offers (complete -C) and
# typed into a real fish in tmux. The scripts are made at build time from the option table.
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
                                --phases --ics= --help -h --version -V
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
# A value as the next word, as the parser takes it.
offers "selk --scale "          1 2 3 4
offers "selk --display t"       terminal
offers "selk --months 1"        1 10 11 12
offers "selk --at "
offers "selk --month "

command -v zsh >/dev/null && { zsh -n "$data/_selk" || fail "the zsh completion does not parse"; pass "zsh completion parses"; }

# fish loads a command's completion only for a command it finds: a stand-in selk on PATH.
mkdir -p "$work/bin"
printf '#!/bin/sh\n' >"$work/bin/selk" && chmod +x "$work/bin/selk"
# fish_offers LINE EXPECTED...: what fish offers at the end of LINE (fish quotes nothing here).
fish_offers() {
    local line=$1; shift
    local got want
    got=$(PATH=$work/bin:$PATH fish --no-config -c 'set -p fish_complete_path $argv[1]; complete -C $argv[2]' "$data" "$line" |
        cut -f1 | sort | tr '\n' ' ')
    want=$( (($#)) && printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$got" = "$want" ] || fail "fish: '$line' offers '$got', expected '$want'"
    pass "fish: '$line' offers $*"
}
if command -v fish >/dev/null; then
    fish --no-config -n "$data/selk.fish" || fail "the fish completion does not parse"
    fish_offers "selk --mo"         --month= --months=
    fish_offers "selk -"            --output= -o --display= --scale= --month= --browse --months= --south --at= \
                                    --phases --ics= --help -h --version -V
    fish_offers "selk /"            "/?"
    fish_offers "selk 9305 --so"    --south
    fish_offers "selk --display=w"  --display=window
    fish_offers "selk --display "   window terminal
    fish_offers "selk --scale="     --scale=1 --scale=2 --scale=3 --scale=4
    fish_offers "selk --months 1"   1 10 11 12
    fish_offers "selk --output=ma"  --output=march.png --output=may.png
    fish_offers "selk -o m"         march.png may.png
    fish_offers "selk --ics m"      march.png may.png
    # Months and the values typed by hand: no file names.
    fish_offers "selk 9"
    fish_offers "selk --at="
    fish_offers "selk --month "
    # --help and --version ask for a text alone.
    fish_offers "selk --help -"
    fish_offers "selk -V --d"
else
    echo "SKIP: fish is not installed, its completion is left out"
fi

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
if command -v zsh >/dev/null; then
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
else
    echo "SKIP: zsh is not installed, its typed part is left out"
fi

# And in fish, which finds selk.fish in the data directory when selk is first completed. The
# prompt is set by a function, so fish's own greeting and prompt are out of the way.
if command -v fish >/dev/null; then
    tmux_ new-session -d -s f -x 120 -y 10 "PATH='$work/bin':\$PATH fish --no-config" || fail "cannot start fish in tmux"
    tmux_ send-keys -t f "set -p fish_complete_path '$data'; function fish_prompt; echo -n '> '; end; clear" Enter
    wait_for_prompt f '>'
    fish_typed() { typed_in f '> ' "$@"; }
    fish_typed "selk --sc" "selk --scale="
    fish_typed "selk --sou" "selk --south"
    fish_typed "selk --display=w" "selk --display=window"
    fish_typed "selk --display t" "selk --display terminal"
    fish_typed "selk -o may" "selk -o may.png"
    fish_typed "selk --output=may" "selk --output=may.png"
    fish_typed "selk /" "selk /\\?"
else
    echo "SKIP: fish is not installed, its typed part is left out"
fi
