/*
 * Walks argv once and turns it into a command_line and at most one error message. A word normally
 * goes through take, whose chain of tests records an option or passes the word on to the plain
 * arguments. A failure does not stop the walk; it goes to a single error slot that keeps the first
 * message. Options that exclude each other are compared after the walk, so their order on the
 * command line does not matter. The plain arguments are views into argv, whose strings must
 * outlive the result.
 */
#include "driver/options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "driver/display_table.h"
#include "driver/message_text.h"

namespace selk {
namespace {

// clang-format off
constexpr std::array<std::string_view, 12> long_options{
    "--output", "--display", "--scale",  "--help",  "--version",
    "--month",  "--months",  "--browse", "--south", "--at",
    "--phases", "--ics",
};
// clang-format on

// The value of "--name=value", or nothing when the argument is not that option.
std::optional<std::string_view> value_of(std::string_view argument, std::string_view name) {
    // The character right after the name must be "=", which keeps "--months=3" from matching
    // "--month". "--scale=" does match and gives an empty value, which is not the same as nothing.
    if (!argument.starts_with(name) || argument.size() == name.size() || argument[name.size()] != '=')
        return std::nullopt;
    return argument.substr(name.size() + 1);
}

// The name of a long option as written: "--scale=2" gives "--scale".
std::string_view name_of(std::string_view argument) { return argument.substr(0, argument.find('=')); }

// The whole text has to be used up, so "3x" fails, as do an empty text and a number too large for
// int. A leading minus sign is read, and it is then up to the range to refuse it.
std::optional<int> parse_whole_number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// True for an empty text, so callers check the length first. It is needed beside
// parse_whole_number because that reads "-0" as 0, and "20:-0" would otherwise pass as a time.
bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts the insertions, deletions and replacements that turn a into b, keeping a single row of
// the usual table. Row[j] is the distance from the part of a read so far to the first j characters
// of b, so the first row is simply 0, 1, 2 and so on. "--ouput" and "--output" are 1 apart.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Still the value from the previous row. It is saved before being overwritten because
            // the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string quoted(std::string_view text) { return "'" + escaped(text) + "'"; }

class parser {
public:
    parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    command_line_result run() {
        for (index_ = 0; index_ < argc_; ++index_) {
            const std::string_view argument = at(index_);
            // Word 0 is the program path and is kept whatever it looks like, so the first real
            // argument has index 1 in arguments.
            if (index_ == 0 || options_ended_)
                options().arguments.push_back(argument);
            else
                take(argument);
        }
        if (options().output_path && !options().display.empty())
            fail("--output and --display cannot be used together");
        if (options().output_path && options().browse)
            fail("--browse needs a window or a terminal: it cannot be used with --output");
        refuse_page_options_with_phases();
        // Moves the result out, so a parser can be run only once.
        return std::move(result_);
    }

private:
    command_line& options() { return result_.options; }

    // --phases and --ics list instants instead of drawing the page.
    void refuse_page_options_with_phases() {
        const command_line& o = options();
        if (!o.phases && !o.ics_path) return;
        // When both are given, the message names --phases.
        const std::string name = o.phases ? "--phases" : "--ics";
        const auto refuse = [&](bool given, const char* other) {
            if (given)
                fail(name + " lists the Moon's phases instead of drawing the page: it cannot be used with " +
                     other);
        };
        refuse(o.output_path.has_value(), "--output");
        refuse(!o.display.empty(), "--display");
        refuse(o.browse, "--browse");
        // 0 can stand for "not given" because the smallest scale that take accepts is 1.
        refuse(o.scale != 0, "--scale");
        refuse(o.southern_sky, "--south");
        refuse(o.local_evening.has_value(), "--at (the phases are instants, shown in the local time of TZ)");
        if (o.phases && o.ics_path && *o.ics_path == "-")
            fail("--phases and --ics=- cannot both write to standard output: give --ics a file name");
    }

    // A null entry reads as an empty word, since a string_view must not be built from a null
    // pointer.
    std::string_view at(int i) const { return argv_[i] != nullptr ? argv_[i] : ""; }

    void fail(std::string message) {
        // Later messages are dropped, so callers may go on after a failure and need not check for
        // an earlier one.
        if (result_.error.empty()) result_.error = std::move(message);
    }

    // The value of an option that may also be written as "--name value": the next argument.
    std::optional<std::string_view> next_value() {
        if (index_ + 1 >= argc_) return std::nullopt;
        // Moves index_ on, so the loop in run does not see the value again as a word of its own.
        // The word is taken whatever it looks like: "--output --help" names a file called --help.
        return at(++index_);
    }

    // The order of the tests matters: the catch-all for words beginning with "--" has to come
    // after every known long option, and the last branch keeps what is left as a plain argument.
    void take(std::string_view argument) {
        if (argument == "--") {
            options_ended_ = true;
        } else if (argument == "--help" || argument == "-h") {
            options().help = true;
        } else if (argument == "--version" || argument == "-V") {
            options().version = true;
        } else if (argument == "--browse") {
            options().browse = true;
        } else if (argument == "--south") {
            options().southern_sky = true;
        } else if (argument == "--phases") {
            options().phases = true;
        } else if (argument == "--ics") {
            set_ics(next_value());
        } else if (auto ics = value_of(argument, "--ics")) {
            set_ics(ics);
        } else if (argument == "--output" || argument == "-o") {
            set_output(next_value());
        } else if (auto path = value_of(argument, "--output")) {
            set_output(path);
        } else if (argument.starts_with("-o") && !argument.starts_with("--")) {
            // Whatever follows the two characters "-o" is the path. A bare "-o" was handled above,
            // so the path is not empty here.
            set_output(argument.substr(2));
        } else if (argument == "--month") {
            set_month(next_value());
        } else if (auto month = value_of(argument, "--month")) {
            set_month(month);
        } else if (auto display = value_of(argument, "--display")) {
            set_display(*display);
        } else if (auto scale = value_of(argument, "--scale")) {
            if (auto value = parse_whole_number(*scale, 1, max_window_scale))
                options().scale = *value;
            else
                fail("invalid scale " + quoted(*scale) + ": use a whole number from 1 to " +
                     std::to_string(max_window_scale));
        } else if (auto months = value_of(argument, "--months")) {
            if (auto value = parse_whole_number(*months, 1, max_poster_months))
                options().months = *value;
            else
                fail("invalid number of months " + quoted(*months) + ": use a whole number from 1 to " +
                     std::to_string(max_poster_months));
        } else if (auto time = value_of(argument, "--at")) {
            if (auto value = parse_clock_time(*time))
                options().local_evening = *value;
            else
                fail("invalid time " + quoted(*time) + ": use HH:MM, for example 20:00");
        } else if (argument.starts_with("--")) {
            refuse_long_option(argument);
        } else {
            options().arguments.push_back(argument);
        }
    }

    void set_output(std::optional<std::string_view> path) {
        if (!path) {
            fail("option --output needs a file name: --output=FILE");
            return;
        }
        // Stored even when empty; the error set next is what makes the command line unusable.
        options().output_path = std::string(*path);
        if (path->empty()) fail("option --output needs a file name, not an empty one");
    }

    void set_ics(std::optional<std::string_view> path) {
        if (!path) {
            fail("option --ics needs a file name: --ics=FILE (- for standard output)");
            return;
        }
        options().ics_path = std::string(*path);
        if (path->empty()) fail("option --ics needs a file name, not an empty one");
    }

    void set_month(std::optional<std::string_view> text) {
        if (!text) {
            fail("option --month needs a value: --month=YYYY-MM");
        } else if (auto month = parse_named_month(*text)) {
            options().month = *month;
        } else {
            fail("invalid month " + quoted(*text) + ": use YYYY-MM, for example 1993-05");
        }
    }

    void set_display(std::string_view display) {
        if (const display_entry* entry = find_display(display)) {
            // Takes the name from the table entry and not the word typed, since options().display
            // is only a view.
            options().display = entry->name;
            return;
        }
        std::string names;
        for (const display_entry& entry : display_table)
            names += (names.empty() ? "" : " or ") + std::string("--display=") + std::string(entry.name);
        fail("unknown display " + quoted(display) + ": use " + names);
    }

    // A word that is one of ours in the wrong form, or none of ours at all.
    void refuse_long_option(std::string_view argument) {
        const std::string_view name = name_of(argument);
        // Only the bare word gets this far, because take has already matched these names when "="
        // follows.
        if (name == "--display" || name == "--scale" || name == "--months" || name == "--at") {
            fail("option " + std::string(name) + " needs a value: " + std::string(name) + "=" +
                 (name == "--at"        ? "HH:MM"
                  : name == "--display" ? "window"
                                        : "N"));
            return;
        }
        // Flags such as "--help=1" end here: the name is known, but take accepts it only without
        // "=". The options that need a value were dealt with before this point.
        if (std::find(long_options.begin(), long_options.end(), name) != long_options.end()) {
            fail("option " + std::string(name) + " takes no value");
            return;
        }
        std::string message = "unknown option " + quoted(argument);
        const std::string suggestion = nearest_option(argument);
        if (!suggestion.empty()) message += "; did you mean '" + suggestion + "'?";
        fail(std::move(message));
    }

    int argc_;
    const char* const* argv_;
    int index_ = 0;
    bool options_ended_ = false;
    command_line_result result_;
};

}  // namespace

command_line_result parse_command_line(int argc, const char* const* argv) { return parser(argc, argv).run(); }

std::optional<named_month> parse_named_month(std::string_view text) {
    // The fixed length is tested first, so the index and the cuts below stay inside the text. It
    // also makes the leading zeros compulsory: "1993-5" is refused.
    if (text.size() != 7 || text[4] != '-') return std::nullopt;
    const std::string_view year = text.substr(0, 4), month = text.substr(5, 2);
    if (!all_digits(year) || !all_digits(month)) return std::nullopt;
    const auto y = parse_whole_number(year, 1, 9999);
    const auto m = parse_whole_number(month, 1, 12);
    if (!y || !m) return std::nullopt;
    return named_month{static_cast<int16_t>(*y), static_cast<int16_t>(*m)};
}

std::optional<clock_time> parse_clock_time(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const std::string_view hour = text.substr(0, 2), minute = text.substr(3, 2);
    if (!all_digits(hour) || !all_digits(minute)) return std::nullopt;
    // Both ranges start at 0, so "00:00" is valid, while "24:00" is not.
    const auto h = parse_whole_number(hour, 0, 23);
    const auto m = parse_whole_number(minute, 0, 59);
    if (!h || !m) return std::nullopt;
    return clock_time{static_cast<int16_t>(*h), static_cast<int16_t>(*m)};
}

std::string nearest_option(std::string_view word) {
    // Cuts off "=value" first, so that a long value does not count as edits: "--scal=2" is
    // compared as "--scal".
    const std::string_view name = name_of(word);
    std::string_view best;
    std::size_t best_distance = 0;
    for (const std::string_view option : long_options) {
        const std::size_t distance = edit_distance(name, option);
        // The first option seeds the search. On a tie the earlier one in long_options stays,
        // because only a smaller distance replaces it.
        if (best.empty() || distance < best_distance) {
            best = option;
            best_distance = distance;
        }
    }
    // Near enough to be a slip: at most a third of the option's letters, and at least one.
    const std::size_t letters = best.size() - 2;
    // The six letters of "--output" allow two edits, while the two letters of "--at" allow one.
    // "--ouput" is one edit away and gets its suggestion; a word too far from its nearest option
    // gives an empty string.
    if (best_distance > std::max<std::size_t>(1, letters / 3)) return {};
    return std::string(best);
}

}  // namespace selk
