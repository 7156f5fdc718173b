#include "cli/options.h"

#include <algorithm>
#include <array>
#include <span>

#include "calendar/decimal_text.h"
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
    int64_t value = 0;  // wider than int: high may be the largest int
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > high) return std::nullopt;
    }
    if (value < low) return std::nullopt;
    return static_cast<int>(value);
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
        refuse_place_conflicts();
        refuse_page_options_with_now();
        if (!options().phases && !options().ics_path && !options().now && options().months > max_poster_months)
            fail_months(decimal_text(options().months));
        // With a list asked for, the pictures' limit is not the one that matters.
        if (refused_months_ && (options().phases || options().ics_path))
            result_.error = "invalid number of months " + quoted(*refused_months_) +
                            ": use a whole number of 1 or more";
        return std::move(result_);
    }

private:
    command_line& options() { return result_.options; }

    // An option given beside one that draws no page: "WHAT: it cannot be used with OTHER".
    struct given_option {
        bool given;
        const char* name;
    };

    void refuse_beside(const std::string& what, std::span<const given_option> others) {
        for (const given_option& other : others)
            if (other.given) fail(what + ": it cannot be used with " + other.name);
    }

    // The options that only the page takes.
    std::array<given_option, 5> page_options() {
        const command_line& o = options();
        return {{{o.output_path.has_value(), "--output"},
                 {!o.display.empty(), "--display"},
                 {o.browse, "--browse"},
                 {o.scale != 0, "--scale"},
                 {o.southern_sky, "--south"}}};
    }

    // --phases and --ics list instants instead of drawing the page.
    void refuse_page_options_with_phases() {
        const command_line& o = options();
        if (!o.phases && !o.ics_path) return;
        const std::string what =
            std::string(o.phases ? "--phases" : "--ics") + " lists the Moon's phases instead of drawing the page";
        refuse_beside(what, page_options());
        const given_option at{o.local_evening.has_value(),
                              "--at (the phases are instants, shown in the local time of TZ)"};
        refuse_beside(what, {&at, 1});
        if (o.phases && o.ics_path && *o.ics_path == "-")
            fail("--phases and --ics=- cannot both write to standard output: give --ics a file name");
    }

    // --rise-set lists the place's rises and sets instead of drawing; --place turns the page's
    // Moons as --south would, and means nothing to the phases' instants.
    void refuse_place_conflicts() {
        const command_line& o = options();
        if (o.place && o.southern_sky)
            fail("--south cannot be used with --place: every Moon is then turned as that place's sky shows it");
        if (!o.rise_set) {
            if (o.place && (o.phases || o.ics_path))
                fail(std::string(o.phases ? "--phases" : "--ics") +
                     " lists instants that are the same everywhere: it cannot be used with --place");
            return;
        }
        if (!o.place) fail("--rise-set needs the place: --place=LAT,LON, for example --place=35.68,139.69");
        if (o.phases || o.ics_path)
            fail(std::string("--rise-set cannot be used with ") + (o.phases ? "--phases" : "--ics") +
                 ": list one at a time");
        // (--south beside --place is refused above, with its own reason.)
        const std::string what = "--rise-set lists moonrise and moonset instead of drawing the page";
        refuse_beside(what, page_options());
        const given_option at{o.local_evening.has_value(), "--at (the times are listed in the local time of TZ)"};
        refuse_beside(what, {&at, 1});
    }

    // --now prints one line of text for today (--at's hour, --reform aside, is all it takes).
    void refuse_page_options_with_now() {
        const command_line& o = options();
        if (!o.now) return;
        const std::string what = "--now prints the Moon of today in one line";
        refuse_beside(what, page_options());
        const given_option month_options[] = {{o.month.has_value(), "--month"},
                                               {o.months != 1, "--months"},
                                               {o.phases, "--phases"},
                                               {o.ics_path.has_value(), "--ics"},
                                               {o.rise_set, "--rise-set"}};
        refuse_beside(what, month_options);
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
                         decimal_text(max_window_scale));
                break;
            case option_id::browse:
                options().browse = true;
                break;
            case option_id::months:
                if (auto number = parse_whole_number(*value, 1, max_phase_months))
                    options().months = *number;
                else
                    fail_months(*value);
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
            case option_id::place:
                if (auto place = parse_place(*value))
                    options().place = *place;
                else
                    fail(invalid_place_message(*value));
                break;
            case option_id::rise_set:
                options().rise_set = true;
                break;
            case option_id::reform:
                set_reform(*value);
                break;
            case option_id::now:
                options().now = true;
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

    void fail_months(std::string_view value) {
        if (result_.error.empty()) refused_months_ = std::string(value);
        fail(invalid_months_message(value) + " (any number with --phases or --ics)");
    }

    void set_reform(std::string_view value) {
        if (const reform_row* row = find_reform(value)) {
            options().reform = row->reform;
            options().reform_given = true;
            return;
        }
        fail(invalid_reform_message(value));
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

    // The options the word begins, else the nearest one: "did you mean '--output'?", "did you
    // mean '--phases' or '--place'?".
    void refuse_unknown_option(std::string_view argument) {
        std::string message = "unknown option " + quoted(argument);
        std::vector<std::string_view> meant = options_beginning_with(argument);
        const std::string nearest = nearest_option(argument);
        if (meant.empty() && !nearest.empty()) meant.push_back(nearest);
        for (std::size_t i = 0; i < meant.size(); ++i)
            message += (i == 0 ? "; did you mean '" : i + 1 == meant.size() ? " or '" : ", '") + std::string(meant[i]) + "'";
        if (!meant.empty()) message += "?";
        fail(std::move(message));
    }

    int argc_;
    const char* const* argv_;
    int index_ = 0;
    bool options_ended_ = false;
    std::optional<std::string> refused_months_;  // the --months value of the error, when it is that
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

namespace {

// The value of the digits whole.fraction, correctly rounded, read the same way in every build
// (the web page's C++ library has no floating-point from_chars) and in no locale: leading zeros
// of the whole part and trailing zeros of the fraction dropped, the digits as one integer below
// 2^53 divided by a power of ten up to 10^22, both exact, so one division rounds once. Nothing
// for more significant digits than a double holds.
std::optional<double> decimal_value(std::string_view whole, std::string_view fraction) {
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    constexpr std::size_t most_digits = 15;  // below 2^53 = 9,007,199,254,740,992
    if (whole.size() + fraction.size() > most_digits) return std::nullopt;
    int64_t digits = 0;
    for (const char c : whole) digits = digits * 10 + (c - '0');
    for (const char c : fraction) digits = digits * 10 + (c - '0');
    double scale = 1.0;
    for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10.0;
    return static_cast<double>(digits) / scale;
}

// "35.68", "-33.87", "+5", "139.69E": degrees with a sign or one of two letters (the first
// positive), never both.
std::optional<double> parse_degrees(std::string_view text, char positive, char negative, double limit) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double sign = 1.0;
    if (!text.empty() && (folded(text.back()) == positive || folded(text.back()) == negative)) {
        sign = folded(text.back()) == negative ? -1.0 : 1.0;
        text.remove_suffix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front() == '-' ? -1.0 : 1.0;
        text.remove_prefix(1);
    }
    // Digits with at most one point, and a digit on at least one side of it.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) return std::nullopt;
    const std::optional<double> value = decimal_value(whole, fraction);
    if (!value || *value > limit) return std::nullopt;
    return sign * *value;
}

}  // namespace

std::optional<geographic_place> parse_place(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto latitude = parse_degrees(text.substr(0, comma), 'n', 's', max_latitude_degrees);
    const auto longitude = parse_degrees(text.substr(comma + 1), 'e', 'w', max_longitude_degrees);
    if (!latitude || !longitude) return std::nullopt;
    return geographic_place{*latitude, *longitude};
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
           decimal_text(max_poster_months);
}

std::string invalid_time_message(std::string_view text) {
    return "invalid time " + quoted(text) + ": use HH:MM, for example 20:00";
}

std::string invalid_reform_message(std::string_view text) {
    std::string names;
    for (const reform_row& row : reform_table) names += (names.empty() ? "" : ", ") + std::string(row.name);
    return "unknown calendar reform " + quoted(text) + ": use " + names;
}

std::string invalid_place_message(std::string_view text) {
    return "invalid place " + quoted(text) + ": " + std::string(place_forms);
}

std::vector<std::string_view> options_beginning_with(std::string_view word) {
    const std::string_view name = name_of(word);
    std::vector<std::string_view> names;
    if (name.size() <= 2) return names;  // "--" alone begins every option
    for (const option_row& row : option_table)
        if (row.name.size() > name.size() &&
            std::equal(name.begin(), name.end(), row.name.begin(), [](char a, char b) { return folded(a) == folded(b); }))
            names.push_back(row.name);
    return names;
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
