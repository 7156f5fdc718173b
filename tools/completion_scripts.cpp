// Writes the bash and zsh completions of selk from its option table (and, for --display, the
// display table), at build time:
//   completion_scripts bash FILE
//   completion_scripts zsh FILE
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "cli/display_table.h"
#include "cli/option_table.h"

namespace {

using selk::option_row;
using selk::option_table;
using selk::value_hint;

std::string display_names() {
    std::string names;
    for (const selk::display_entry& display : selk::display_table)
        names += (names.empty() ? "" : " ") + std::string(display.name);
    return names;
}

// The words a row's value is completed from, blank-separated; empty when there are none.
std::string value_words(const option_row& row) {
    return row.hint == value_hint::displays ? display_names() : std::string(row.words);
}

// TEXT inside a single-quoted shell word.
std::string single_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The bash commands that complete a value typed as WORD (after PREFIX, for "--name=").
std::string bash_value_completion(const option_row& row, std::string_view word, bool after_equals) {
    const std::string prefix = after_equals ? "-P \"$prefix\" " : "";
    switch (row.hint) {
        case value_hint::file:
            return "\n        compopt -o filenames 2>/dev/null\n        COMPREPLY=($(compgen -f " + prefix +
                   "-- " + std::string(word) + "))\n        return ;;\n";
        case value_hint::words:
        case value_hint::displays:
            return " COMPREPLY=($(compgen " + prefix + "-W " + single_quoted(value_words(row)) + " -- " +
                   std::string(word) + ")); return ;;\n";
        case value_hint::none:
            break;
    }
    return " return ;;\n";
}

std::string bash_script() {
    std::string options;
    for (const option_row& row : option_table) {
        options += (options.empty() ? "" : " ") + std::string(row.name) + (row.value.empty() ? "" : "=");
        if (row.short_name != '\0') options += std::string(" -") + row.short_name;
    }
    std::string after_equals, next_word;
    for (const option_row& row : option_table) {
        if (row.value.empty()) continue;
        after_equals +=
            "    " + std::string(row.name) + "=*)" + bash_value_completion(row, "\"${word#*=}\"", true);
        std::string names = std::string(row.name);
        if (row.short_name != '\0') names = std::string("-") + row.short_name + " | " + names;
        next_word += "    " + names + ")" + bash_value_completion(row, "\"$word\"", false);
    }
    return "# bash completion for selk(1), made from the program's option table when it is built: the\n"
           "# options and their values, and the usage word /? (quoted, as the shell would otherwise take it\n"
           "# for a pattern).\n"
           "\n"
           "_selk() {\n"
           "    local options=" +
           single_quoted(options) +
           "\n"
           "    # The word up to the cursor as the user typed it: bash splits it at \"=\" for COMPREPLY.\n"
           "    local line=${COMP_LINE:0:COMP_POINT}\n"
           "    local word=${line##*[[:space:]]}\n"
           "    local previous=\n"
           "    ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    [[ $previous == = ]] && ((COMP_CWORD > 1)) && previous=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    # Values are given without the \"--name=\" part when bash splits words at \"=\".\n"
           "    local prefix=\n"
           "    [[ $word == *=* && $COMP_WORDBREAKS != *=* ]] && prefix=${word%%=*}=\n"
           "    COMPREPLY=()\n"
           "\n"
           "    # A value after \"--name=\".\n"
           "    case $word in\n" +
           after_equals +
           "    esac\n"
           "    # A value as the word after its option.\n"
           "    case $previous in\n" +
           next_word +
           "    esac\n"
           "    case $word in\n"
           "    -*)\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$word\"))\n"
           "        # An option that takes a value goes on right after its \"=\".\n"
           "        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null "
           ";;\n"
           "    '' | /*)\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$word\"))\n"
           "        [[ /? == \"$word\"* ]] && COMPREPLY+=(\"'/?'\") ;;\n"
           "    esac\n"
           "}\n"
           "complete -F _selk selk\n";
}

// TEXT with the characters that _arguments gives a meaning escaped: brackets in a description,
// colons in a message.
std::string zsh_escaped(std::string_view text, std::string_view special) {
    std::string out;
    for (const char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// One _arguments specification: "'(-o --output)'{-o+,--output=}'[...]:PNG file:_files'".
std::string zsh_spec(const option_row& row) {
    const bool takes_value = !row.value.empty();
    std::string spec = "[" + zsh_escaped(row.summary, "[]") + "]";
    if (takes_value) {
        spec += ":" + zsh_escaped(row.value_what, ":") + ":";
        switch (row.hint) {
            case value_hint::file:
                spec += "_files";
                break;
            case value_hint::words:
            case value_hint::displays:
                spec += "(" + value_words(row) + ")";
                break;
            case value_hint::none:
                break;
        }
    }
    const std::string long_form = std::string(row.name) + (takes_value ? "=" : "");
    if (row.short_name == '\0' && !row.text_only) return "  " + single_quoted(long_form + spec);
    const std::string excluded =
        row.text_only ? "- *" : std::string("-") + row.short_name + " " + std::string(row.name);
    std::string forms = long_form;
    if (row.short_name != '\0')
        forms = "{-" + std::string(1, row.short_name) + (takes_value ? "+" : "") + "," + long_form + "}";
    return "  " + single_quoted("(" + excluded + ")") + forms + single_quoted(spec);
}

std::string zsh_script() {
    std::string specs;
    for (const option_row& row : option_table) specs += zsh_spec(row) + " \\\n";
    return "#compdef selk\n"
           "# zsh completion for selk(1), made from the program's option table when it is built: the\n"
           "# options and their values, and the usage word /? (quoted when inserted, as zsh would otherwise\n"
           "# take it for a pattern).\n"
           "\n"
           "_selk_usage_word() {\n"
           "  compadd -Q -- \"'/?'\"\n"
           "}\n"
           "\n"
           "_arguments -s -S \\\n" +
           specs + "  '*:month (yymm) or /? for the usage text:_selk_usage_word'\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string_view(argv[1]) != "bash" && std::string_view(argv[1]) != "zsh")) {
        std::fputs("usage: completion_scripts bash|zsh FILE\n", stderr);
        return 2;
    }
    const std::string script = std::string_view(argv[1]) == "bash" ? bash_script() : zsh_script();
    std::ofstream out(argv[2], std::ios::binary);
    out << script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "completion_scripts: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
