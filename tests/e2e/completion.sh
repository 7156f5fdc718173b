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

# Every option as the shells offer it: a value's "=" after its name.
every_option=(--output= -o --display= --scale= --month= --browse --months= --south --at= --phases --ics= --help -h
              --version -V --place= --rise-set --reform= --now)
offers "selk --mon"             --month= --months=
offers "selk --b"               --browse
offers "selk -"                 "${every_option[@]}"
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
    fish_offers "selk -"            "${every_option[@]}"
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

# Typed into real shells in tmux: what the line becomes after Tab.
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed, the typed part is left out"; exit 0; }
tmux_() { tmux -L "selk-completion-$$" -f /dev/null "$@"; }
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
# typed_in SESSION PROMPT KEYS EXPECTED: the line after KEYS and Tab in that shell's pane.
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
# typed_in_shell SHELL COMMAND SET-UP PROMPT [KEYS EXPECTED]...: COMMAND started in a tmux
# session of its own, SET-UP typed, then each KEYS and Tab giving the line PROMPT EXPECTED (tmux
# shows no trailing blanks).
typed_in_shell() {
    local shell=$1 command=$2 setup=$3 prompt=$4
    shift 4
    command -v "$shell" >/dev/null || { echo "SKIP: $shell is not installed, its typed part is left out"; return; }
    tmux_ new-session -d -s "$shell" -x 120 -y 10 "$command" || fail "cannot start $shell in tmux"
    tmux_ send-keys -t "$shell" "$setup" Enter
    wait_for_prompt "$shell" "${prompt% }"
    while (($# >= 2)); do
        typed_in "$shell" "$prompt" "$1" "$2"
        shift 2
    done
}
typed_in_shell bash "bash --norc --noprofile" ". '$data/selk.bash'; PS1='$ '; clear" '$ ' \
    "selk --display=w"  "selk --display=window" \
    "selk --b"          "selk --browse" \
    "selk /"            "selk '/?'" \
    "selk --output=may" "selk --output=may.png" \
    "selk --months=1"   "selk --months=1" \
    "selk --sc"         "selk --scale=" \
    "selk --display t"  "selk --display terminal"
# The same in zsh, with the completion system loading _selk from the data directory.
typed_in_shell zsh "zsh -f" "fpath=('$data' \$fpath); autoload -Uz compinit; compinit -u -D; PS1='%% '; clear" '% ' \
    "selk --sc"         "selk --scale=" \
    "selk --sou"        "selk --south" \
    "selk --display=w"  "selk --display=window" \
    "selk --display w"  "selk --display window" \
    "selk -o may"       "selk -o may.png" \
    "selk --output=may" "selk --output=may.png"
# And in fish, which finds selk.fish in the data directory when selk is first completed; the
# prompt is set by a function, so that fish's greeting and its own prompt are out of the way.
typed_in_shell fish "PATH='$work/bin':\$PATH fish --no-config" \
    "set -p fish_complete_path '$data'; function fish_prompt; echo -n '> '; end; clear" '> ' \
    "selk --sc"         "selk --scale=" \
    "selk --sou"        "selk --south" \
    "selk --display=w"  "selk --display=window" \
    "selk --display t"  "selk --display terminal" \
    "selk -o may"       "selk -o may.png" \
    "selk --output=may" "selk --output=may.png" \
    "selk /"            "selk /\\?"
