# bash completion for selk(1): the options and their values, and the usage word /? (quoted, as
# the shell would otherwise take it for a pattern).

_selk() {
    local options='--output= -o --display= --scale= --month= --browse --months= --south --at= --phases
                   --ics= --help -h --version -V'
    # The word up to the cursor as the user typed it: bash splits it at "=" for COMPREPLY.
    local line=${COMP_LINE:0:COMP_POINT}
    local word=${line##*[[:space:]]}
    local previous=
    ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}
    [[ $previous == = ]] && ((COMP_CWORD > 1)) && previous=${COMP_WORDS[COMP_CWORD - 2]}
    # Values are given without the "--name=" part when bash splits words at "=".
    local prefix=
    [[ $word == *=* && $COMP_WORDBREAKS != *=* ]] && prefix=${word%%=*}=
    COMPREPLY=()

    case $word in
    --output=* | --ics=*)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -P "$prefix" -- "${word#*=}"))
        return ;;
    --display=*) COMPREPLY=($(compgen -P "$prefix" -W 'window terminal' -- "${word#*=}")); return ;;
    --months=*) COMPREPLY=($(compgen -P "$prefix" -W '1 2 3 4 5 6 7 8 9 10 11 12' -- "${word#*=}")); return ;;
    --scale=*) COMPREPLY=($(compgen -P "$prefix" -W '1 2 3 4' -- "${word#*=}")); return ;;
    --month=* | --at=*) return ;;
    esac
    case $previous in
    -o | --output | --ics)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$word"))
        return ;;
    --month) return ;;
    esac
    case $word in
    -*)
        COMPREPLY=($(compgen -W "$options" -- "$word"))
        # An option that takes a value goes on right after its "=".
        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null ;;
    '' | /*)
        COMPREPLY=($(compgen -W "$options" -- "$word"))
        [[ /? == "$word"* ]] && COMPREPLY+=("'/?'") ;;
    esac
}
complete -F _selk selk
