// Writes the bash, zsh and fish completions of selk from its option table (and, for --display,
// the display table), at build time:
//   completion_scripts bash FILE
//   completion_scripts zsh FILE
//   completion_scripts fish FILE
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
    // The blank goes in front of every name but the first, so the list has no stray separator at
    // either end.
    std::string names;
    for (const selk::display_entry& display : selk::display_table)
        names += (names.empty() ? "" : " ") + std::string(display.name);
    return names;
}

// The words a row's value is completed from, blank-separated; empty when there are none.
std::string value_words(const option_row& row) {
    // A row hinted as displays takes its words from the display table, and its own words field is
    // not read, so the two cannot drift apart.
    return row.hint == value_hint::displays ? display_names() : std::string(row.words);
}

// TEXT inside a single-quoted shell word.
std::string single_quoted(std::string_view text) {
    std::string out = "'";
    // A single-quoted word cannot hold a quote, so each one closes the word, adds an escaped quote
    // and opens the word again: it's becomes 'it'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The bash commands that complete a value typed as WORD (after PREFIX, for "--name=").
std::string bash_value_completion(const option_row& row, std::string_view word, bool after_equals) {
    // $prefix stays unexpanded here; it is a variable of the generated function, read when the
    // user completes. compgen -P puts it before each match.
    const std::string prefix = after_equals ? "-P \"$prefix\" " : "";
    switch (row.hint) {
        case value_hint::file:
            // The text continues a case arm just after its closing parenthesis, so it starts with
            // a line break and must end in ";;". compopt makes bash treat the matches as file
            // names, and its errors are dropped so that the completion goes on without it.
            return "\n        compopt -o filenames 2>/dev/null\n        COMPREPLY=($(compgen -f " + prefix +
                   "-- " + std::string(word) + "))\n        return ;;\n";
        case value_hint::words:
        case value_hint::displays:
            return " COMPREPLY=($(compgen " + prefix + "-W " + single_quoted(value_words(row)) + " -- " +
                   std::string(word) + ")); return ;;\n";
        case value_hint::none:
            break;
    }
    // A free-form value gets an arm that returns with COMPREPLY still empty, so the option names
    // further down are not offered in its place.
    return " return ;;\n";
}

// Each row with a value feeds two case statements. With --output, short name o, the first gets the
// pattern --output=*) and the second -o | --output). The generated function tries the "=" form
// first, and every arm returns, so a later case never overrides an earlier one.
std::string bash_script() {
    std::string options;
    for (const option_row& row : option_table) {
        // The trailing "=" marks an option that takes a value; the generated script tests for it
        // to leave out the space after a single match.
        options += (options.empty() ? "" : " ") + std::string(row.name) + (row.value.empty() ? "" : "=");
        if (row.short_name != '\0') options += std::string(" -") + row.short_name;
    }
    std::string after_equals, next_word;
    for (const option_row& row : option_table) {
        if (row.value.empty()) continue;
        // ${word#*=} cuts through the first "=" and no further, so --output=a=b completes the
        // value a=b.
        after_equals +=
            "    " + std::string(row.name) + "=*)" + bash_value_completion(row, "\"${word#*=}\"", true);
        std::string names = std::string(row.name);
        if (row.short_name != '\0') names = std::string("-") + row.short_name + " | " + names;
        next_word += "    " + names + ")" + bash_value_completion(row, "\"$word\"", false);
    }
    // The word is cut from COMP_LINE because COMP_WORDS may already be split at "=". If
    // COMP_WORDBREAKS lacks "=", bash replaces the whole word, so the matches must repeat the
    // option: for --output=a, prefix is --output=. Otherwise prefix stays empty and the bare value
    // is returned.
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
        // The caller names the special characters because they differ by field: with "[]", a[b]
        // becomes a\[b\], while a colon passes unchanged.
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// One _arguments specification: "'(-o --output)'{-o+,--output=}'[...]:PNG file:_files'".
std::string zsh_spec(const option_row& row) {
    const bool takes_value = !row.value.empty();
    // The specification grows in the order _arguments reads it: the bracketed summary, then for a
    // value a colon, its message, a colon and the action. With hint none the action stays empty,
    // so the message is shown without matches.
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
    // For an option that asks for a text alone, "-" rules out all other options and "*" the month
    // arguments. Otherwise the list holds the option's own two names, so that giving one form
    // stops the other from being offered.
    const std::string excluded =
        row.text_only ? "- *" : std::string("-") + row.short_name + " " + std::string(row.name);
    std::string forms = long_form;
    // The braces must stay outside the quotes: zsh expands them into two specifications, one per
    // form, each with the quoted parts attached. The "+" lets a short option's value follow in the
    // same word or the next.
    if (row.short_name != '\0')
        forms = "{-" + std::string(1, row.short_name) + (takes_value ? "+" : "") + "," + long_form + "}";
    return "  " + single_quoted("(" + excluded + ")") + forms + single_quoted(spec);
}

std::string zsh_script() {
    std::string specs;
    // Each specification ends in a backslash and line break to continue the _arguments command;
    // the month specification comes last and ends it.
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

// TEXT inside a single-quoted fish word, where a backslash and a quote are escaped.
std::string fish_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

// WORDS (blank-separated) as the argument of "complete -a", which fish expands once more: every
// character that would mean something to it (a "?" or "*" pattern, "$", quotes) is escaped.
std::string fish_word_list(std::string_view words) {
    std::string out;
    for (const char c : words) {
        // Characters outside this list are escaped, and the blank stays plain because it separates
        // the candidates. For /? the result is '/\\?': fish reads the quoted word as /\?, and the
        // second expansion gives /?.
        const bool plain = c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') ||
                           std::string_view("-_=./:,+@%").find(c) != std::string_view::npos;
        if (!plain) out += '\\';
        out += c;
    }
    return fish_quoted(out);
}

// The option's names as offered while one is typed: "--output= -o" (the "=" of a value that
// follows, so that the user types it next).
std::string fish_option_names(const option_row& row) {
    std::string names = std::string(row.name) + (row.value.empty() ? "" : "=");
    if (row.short_name != '\0') names += std::string(" -") + row.short_name;
    return names;
}

// The option's value, for "--name=VALUE", "--name VALUE" and "-x VALUE"; nothing without one.
std::string fish_value_line(const option_row& row, const std::string& condition) {
    if (row.value.empty()) return "";
    // The condition is either empty or starts with "; and", so it can be appended inside the same
    // quoted command.
    std::string line = "complete -c selk -n " + fish_quoted("not __selk_typing_option" + condition);
    if (row.short_name != '\0') line += std::string(" -s ") + row.short_name;
    // fish takes the long name without its dashes, so every name in the option table must start
    // with "--".
    line += " -l " + std::string(row.name.substr(2));
    switch (row.hint) {
        case value_hint::file:
            // -F brings file names back for this value, since the script turns them off for the
            // whole command with "complete -c selk -f".
            line += " -r -F";
            break;
        case value_hint::words:
        case value_hint::displays:
            line += " -x -a " + fish_word_list(value_words(row));
            break;
        case value_hint::none:
            line += " -x";
            break;
    }
    return line + " -d " + fish_quoted(row.value_what) + "\n";
}

std::string fish_script() {
    // "-s h -l help -s V -l version": the options that ask for a text alone.
    std::string text_only;
    for (const option_row& row : option_table) {
        if (!row.text_only) continue;
        if (row.short_name != '\0') text_only += std::string(" -s ") + row.short_name;
        text_only += " -l " + std::string(row.name.substr(2));
    }
    // This test must match the one that writes __selk_text_asked below; otherwise the conditions
    // would call a function that the script does not define.
    const std::string condition = text_only.empty() ? "" : "; and not __selk_text_asked";
    std::string names, values;
    for (const option_row& row : option_table) {
        // The name lines and value lines have opposite conditions, so they never apply together:
        // --out gets names, while --output= already has its "=" and gets values.
        names += "complete -c selk -n " + fish_quoted("__selk_typing_option" + condition) + " -a " +
                 fish_word_list(fish_option_names(row)) + " -d " + fish_quoted(row.summary) + "\n";
        values += fish_value_line(row, condition);
    }
    std::string script =
        "# fish completion for selk(1), made from the program's option table when it is built: the\n"
        "# options and their values, and the usage word /? (escaped when inserted, as fish would\n"
        "# otherwise take it for a pattern). Other words are months (yymm): no file names.\n"
        "\n"
        "# True while the word at the cursor is an option's name: it begins with \"-\" and has no \"=\".\n"
        "function __selk_typing_option\n"
        "    string match -qr -- '^-[^=]*$' (commandline -ct)\n"
        "end\n";
    if (!text_only.empty())
        script +=
            "# True once an option that asks for a text alone is on the line: nothing else goes with it.\n"
            "function __selk_text_asked\n"
            "    __fish_seen_argument" +
            text_only +
            "\n"
            "end\n";
    return script +
           "\n"
           "complete -c selk -f\n"
           "# The options' names, a value's with its \"=\".\n" +
           names + "# Their values.\n" + values + "complete -c selk -n " +
           fish_quoted("not __selk_typing_option" + condition) + " -a " + fish_word_list("/?") + " -d " +
           fish_quoted("the usage text") + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // argv[1] is read only with exactly two arguments; any other count leaves shell empty and ends
    // in the usage message.
    const std::string_view shell = argc == 3 ? argv[1] : "";
    std::string script;
    if (shell == "bash")
        script = bash_script();
    else if (shell == "zsh")
        script = zsh_script();
    else if (shell == "fish")
        script = fish_script();
    else {
        std::fputs("usage: completion_scripts bash|zsh|fish FILE\n", stderr);
        return 2;
    }
    // The file is opened after the script is built, so a wrong shell name leaves an existing file
    // untouched. Binary mode keeps the line ends as "\n" on every platform.
    std::ofstream out(argv[2], std::ios::binary);
    out << script;
    // Closing before the test flushes the buffer, so a failed open, write or flush all show in the
    // stream's state and end in exit status 1.
    out.close();
    if (!out) {
        std::fprintf(stderr, "completion_scripts: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
