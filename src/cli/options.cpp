#include "cli/options.h"

#include <algorithm>

#include "cli/display_table.h"
#include "cli/option_table.h"
#include "process/message_text.h"

namespace selk {
namespace {

// The name of a long option as written: "--scale=2" gives "--scale".
std::string_view name_of(std::string_view argument) { return argument.substr(0, argument.find('=')); }

// Digits only, no sign: every range asked for here is of numbers 0 or more.
std::optional<int> parse_whole_number(std::string_view text, int low, int high) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > high) return std::nullopt;
    }
    if (value < low) return std::nullopt;
    return value;
}

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits between two words, a swap of neighbours counting as one edit (optimal string alignment)
// and letters compared without case: "--scael" and "--OUTPUT" are one and no edit away.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        before = previous;
        previous = row;
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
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
        return std::move(result_);
    }

private:
    command_line& options() { return result_.options; }

    // --phases and --ics list instants instead of drawing the page.
    void refuse_page_options_with_phases() {
        const command_line& o = options();
        if (!o.phases && !o.ics_path) return;
        const std::string name = o.phases ? "--phases" : "--ics";
        const auto refuse = [&](bool given, const char* other) {
            if (given)
                fail(name + " lists the Moon's phases instead of drawing the page: it cannot be used with " +
                     other);
        };
        refuse(o.output_path.has_value(), "--output");
        refuse(!o.display.empty(), "--display");
        refuse(o.browse, "--browse");
        refuse(o.scale != 0, "--scale");
        refuse(o.southern_sky, "--south");
        refuse(o.local_evening.has_value(), "--at (the phases are instants, shown in the local time of TZ)");
        if (o.phases && o.ics_path && *o.ics_path == "-")
            fail("--phases and --ics=- cannot both write to standard output: give --ics a file name");
    }

    std::string_view at(int i) const { return argv_[i] != nullptr ? argv_[i] : ""; }

    void fail(std::string message) {
        if (result_.error.empty()) result_.error = std::move(message);
    }

    // The value of an option that may also be written as "--name value": the next argument.
    std::optional<std::string_view> next_value() {
        if (index_ + 1 >= argc_) return std::nullopt;
        return at(++index_);
    }

    void take(std::string_view argument) {
        if (argument == "--") {
            options_ended_ = true;
        } else if (argument.starts_with("--")) {
            take_long(argument);
        } else if (const option_row* row = short_option(argument)) {
            if (row->value.empty())
                apply(*row, std::nullopt);
            else
                apply(*row, argument.size() > 2 ? std::optional(argument.substr(2)) : next_value());
        } else {
            options().arguments.push_back(argument);
        }
    }

    // "-h" and "-V" as they are, "-o" with its value in the same word or the next one; other
    // single-dash words are arguments.
    static const option_row* short_option(std::string_view argument) {
        if (argument.size() < 2 || argument[0] != '-') return nullptr;
        const option_row* row = find_short_option(argument[1]);
        if (row == nullptr || (row->value.empty() && argument.size() > 2)) return nullptr;
        return row;
    }

    // "--name", "--name=value" or "--name value" for an option that takes a value.
    void take_long(std::string_view argument) {
        const std::string_view name = name_of(argument);
        const option_row* row = find_long_option(name);
        if (row == nullptr) {
            refuse_unknown_option(argument);
            return;
        }
        const bool has_value = name.size() < argument.size();
        if (row->value.empty()) {
            if (has_value)
                fail("option " + std::string(name) + " takes no value");
            else
                apply(*row, std::nullopt);
            return;
        }
        apply(*row, has_value ? std::optional(argument.substr(name.size() + 1)) : next_value());
    }

    // Sets what the option asks for; VALUE is nothing when one was needed and none followed.
    void apply(const option_row& row, std::optional<std::string_view> value) {
        if (!row.value.empty() && !value) {
            fail_missing_value(row);
            return;
        }
        switch (row.id) {
            case option_id::month:
                set_month(*value);
                break;
            case option_id::output:
                set_output(*value);
                break;
            case option_id::display:
                set_display(*value);
                break;
            case option_id::scale:
                if (auto number = parse_whole_number(*value, 1, max_window_scale))
                    options().scale = *number;
                else
                    fail("invalid scale " + quoted(*value) + ": use a whole number from 1 to " +
                         std::to_string(max_window_scale));
                break;
            case option_id::browse:
                options().browse = true;
                break;
            case option_id::months:
                if (auto number = parse_poster_months(*value))
                    options().months = *number;
                else
                    fail(invalid_months_message(*value));
                break;
            case option_id::south:
                options().southern_sky = true;
                break;
            case option_id::at:
                if (auto time = parse_clock_time(*value))
                    options().local_evening = *time;
                else
                    fail(invalid_time_message(*value));
                break;
            case option_id::phases:
                options().phases = true;
                break;
            case option_id::ics:
                options().ics_path = std::string(*value);
                if (value->empty()) fail("option --ics needs a file name, not an empty one");
                break;
            case option_id::help:
                options().help = true;
                break;
            case option_id::version:
                options().version = true;
                break;
        }
    }

    // "option --scale needs a value: --scale=N"; a file name for a file, a display's name for
    // --display.
    void fail_missing_value(const option_row& row) {
        const std::string name(row.name);
        const std::string example(row.hint == value_hint::displays ? display_table.front().name : row.value);
        fail("option " + name + " needs " + (row.hint == value_hint::file ? "a file name" : "a value") +
             ": " + name + "=" + example);
    }

    void set_output(std::string_view path) {
        options().output_path = std::string(path);
        if (path.empty()) fail("option --output needs a file name, not an empty one");
    }

    void set_month(std::string_view text) {
        if (auto month = parse_named_month(text))
            options().month = *month;
        else
            fail(invalid_month_message(text));
    }

    void set_display(std::string_view display) {
        if (const display_entry* entry = find_display(display)) {
            options().display = entry->name;
            return;
        }
        std::string names;
        for (const display_entry& entry : display_table)
            names += (names.empty() ? "" : " or ") + std::string("--display=") + std::string(entry.name);
        fail("unknown display " + quoted(display) + ": use " + names);
    }

    void refuse_unknown_option(std::string_view argument) {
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
    const auto h = parse_whole_number(hour, 0, 23);
    const auto m = parse_whole_number(minute, 0, 59);
    if (!h || !m) return std::nullopt;
    return clock_time{static_cast<int16_t>(*h), static_cast<int16_t>(*m)};
}

std::optional<int> parse_poster_months(std::string_view text) {
    return parse_whole_number(text, 1, max_poster_months);
}

std::string invalid_month_message(std::string_view text) {
    return "invalid month " + quoted(text) + ": use YYYY-MM, for example 1993-05";
}

std::string invalid_months_message(std::string_view text) {
    return "invalid number of months " + quoted(text) + ": use a whole number from 1 to " +
           std::to_string(max_poster_months);
}

std::string invalid_time_message(std::string_view text) {
    return "invalid time " + quoted(text) + ": use HH:MM, for example 20:00";
}

std::string nearest_option(std::string_view word) {
    const std::string_view name = name_of(word);
    std::string_view best;
    std::size_t best_distance = 0;
    for (const option_row& row : option_table) {
        const std::size_t distance = edit_distance(name, row.name);
        if (best.empty() || distance < best_distance) {
            best = row.name;
            best_distance = distance;
        }
    }
    // Near enough to be a slip: at most a third of the option's letters, and at least one.
    const std::size_t letters = best.size() - 2;
    if (best_distance > std::max<std::size_t>(1, letters / 3)) return {};
    return std::string(best);
}

}  // namespace selk
