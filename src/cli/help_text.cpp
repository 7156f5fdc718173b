/*
 * Builds the --help text as one string: usage, heading, arguments, options, ending. The option
 * lines are read from option_table and display_table, so a new row there appears without a change
 * here. Every labelled line goes through append_line, which keeps the texts in one column.
 */
#include "cli/help_text.h"

#include <array>
#include <string_view>

#include "cli/display_table.h"
#include "cli/option_table.h"

namespace selk {
namespace {

// Where the texts start: two blanks, the option, at least one blank.
constexpr std::size_t text_column = 21;

constexpr std::string_view help_heading =
    "Usage: selk [OPTION]... [yymm]\n"
    "Show a month as a calendar page with a picture of the Moon for every evening.\n"
    "The page's texts are Japanese: the year and month, then the weekdays.\n"
    "\n";

// The arguments that are not options, before them.
struct help_line {
    std::string_view label;
    std::string_view text;
};
// A newline inside a text starts a further line, which append_line indents to the text column.
constexpr std::array argument_lines{
    help_line{"yymm",
              "the month to show: 9305 is May 1993 (years 50-99 are\n1950-1999, 00-49 are 2000-2049); "
              "without it, this month.\nA full year works too (199305), but years 100-1949 move\n"
              "on by 100: 180005 is May 1900, 194505 May 2045"},
    help_line{"/?", "print the short usage text"},
};

constexpr std::string_view help_ending =
    "\n"
    "Coming from cal: selk --month=1993-05 or selk 9305, not selk 5 1993.\n"
    "Any key ends the page. Exit status: 0 shown, 1 out of memory, 2 bad option,\n"
    "no display or output not written, 128+N ended by signal N.\n";

// "  LABEL   TEXT", the text's further lines under its first.
void append_line(std::string& out, std::string_view label, std::string_view text) {
    std::string head = "  " + std::string(label) + " ";
    // "  yymm " has 7 characters and gets 14 blanks to reach column 21. A label of 18 characters
    // fills the column exactly; a longer one pushes its first line of text to the right, still one
    // blank apart.
    if (head.size() < text_column) head.append(text_column - head.size(), ' ');
    out += head;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // On the last line end is npos, and substr cuts the oversized count down to what remains.
        // An empty text still ends its line with a newline.
        out += text.substr(start, end - start);
        out += '\n';
        if (end == std::string_view::npos) break;
        out.append(text_column, ' ');
        start = end + 1;
    }
}

// Short name x, name --name and value V give "-x, --name=V"; the name has to bring its own dashes,
// since none are added here.
std::string label_of(const option_row& row) {
    std::string label;
    if (row.short_name != '\0') label += std::string("-") + row.short_name + ", ";
    label += row.name;
    if (!row.value.empty()) label += "=" + std::string(row.value);
    return label;
}

}  // namespace

std::string help_text() {
    std::string out = std::string(usage_text) + "\n" + std::string(help_heading);
    for (const help_line& line : argument_lines) append_line(out, line.label, line.text);
    for (const option_row& row : option_table) {
        // The displays row without a help text of its own becomes one line for each display, such
        // as --display=window, with the text from display_table; given a help text, it would be
        // printed like the other rows.
        if (row.hint == value_hint::displays && row.help.empty()) {
            for (const display_entry& display : display_table)
                append_line(out, std::string(row.name) + "=" + std::string(display.name), display.help);
        } else {
            append_line(out, label_of(row), row.help);
        }
    }
    out += help_ending;
    return out;
}

}  // namespace selk
