#include "cli/entry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cli/display_choice.h"
#include "cli/help_text.h"
#include "cli/memory_shortage.h"
#include "cli/month_selection.h"
#include "cli/month_words.h"
#include "cli/options.h"
#include "output/icalendar.h"
#include "output/whole_output.h"
#include "phases/local_zone.h"
#include "phases/moon_now.h"
#include "phases/phase_list.h"
#include "phases/rise_set_list.h"
#include "picture/calendar_page.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/system_date.h"
#include "process/console_output.h"
#include "process/ending_signals.h"
#include "process/message_text.h"
#include "process/standard_streams.h"
#include "process/user_locale.h"
#include "run/page_run.h"
#include "run/page_titles.h"
#include "version.h"

namespace selk {
namespace {

constexpr int64_t unix_epoch_day_number = 2440588;  // 1970-01-01
constexpr int64_t seconds_per_day = 86400;

void print_error(const std::string& message) {
    std::fputs(("selk: " + message + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// TZ as a message shows it: quoted, its control bytes escaped.
std::string quoted_zone() {
    const char* tz = std::getenv("TZ");
    return "'" + escaped(tz != nullptr ? tz : "") + "'";
}

// The zone the local times are in; a TZ the library cannot read is said once, with what UTC then
// stands in for ("the times are given in UTC").
local_zone zone_for(const char* in_utc_instead) {
    local_zone zone = find_local_zone();
    if (zone.unknown) print_error("unknown time zone " + quoted_zone() + " in TZ: " + in_utc_instead);
    return zone;
}

int report_usage_error(const std::string& message) {
    print_error(message + "\nTry 'selk --help' for more information.");
    return exit_usage_or_display_error;
}

int report_unwritten(const char* what, int error_number) {
    print_error(std::string("cannot write the ") + what +
                " to standard output: " + std::strerror(error_number != 0 ? error_number : EBADF));
    return exit_usage_or_display_error;
}

// --version's second line: who holds the copyright and the licence it is given under (LICENSE).
constexpr const char* licence_line =
    "Copyright (c) 2026 the selk developers. Licence: MIT (Expat); there is no warranty.\n";

// Text the program was asked for on standard output: status 0 only when it got there.
int print_answer(const char* what, const std::string& text) {
    if (standard_output_was_closed()) return report_unwritten(what, EBADF);
    errno = 0;
    const bool written =
        std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    return written ? exit_shown : report_unwritten(what, errno);
}

int print_usage_text(machine& m) {
    if (standard_output_was_closed()) return report_unwritten("usage text", EBADF);
    console_print(m, usage_text);
    console_deliver(m);
    const int error_number = console_write_error();
    return error_number == 0 ? exit_shown : report_unwritten("usage text", error_number);
}

// The years where a yymm page keeps the page's own arithmetic: its Delta T polynomial is sound
// only there.
constexpr int16_t own_arithmetic_first_year = 1850;
constexpr int16_t own_arithmetic_last_year = 2049;

// A yymm page of a real month of the years 1-9999 is drawn as --month draws it outside the
// years of the page's own arithmetic, and where the calendar asked for has Julian dates.
bool yymm_page_is_named_month(calendar_month_name month, calendar_reform reform) {
    if (month.month < 1 || month.month > 12 || month.year < first_browsable_year ||
        month.year > last_browsable_year)
        return false;
    if (month.year < own_arithmetic_first_year || month.year > own_arithmetic_last_year) return true;
    return is_julian_day(end_day_of_month(month.year, month.month, reform) - 1, reform);
}

// The month the first page shows, and whether it is a yymm page drawn as it always was.
struct first_page {
    calendar_month_name month;
    bool own_arithmetic = false;
};

// --month as written, else the yymm arguments through the year window, else today's.
first_page choose_first_page(machine& m, const command_line& options) {
    if (options.month) {
        m.calendar_year = options.month->year;
        m.calendar_month = options.month->month;
        return {{m.calendar_year, m.calendar_month}, false};
    }
    choose_month(m, options.arguments);
    m.calendar_year = apply_year_window(m.calendar_year);
    const calendar_month_name month{m.calendar_year, m.calendar_month};
    return {month, !yymm_page_is_named_month(month, options.reform)};
}

// The first option on the command line that does more than show the page of a month: a month
// word that is not yymm is refused with it.
std::string_view added_mode(const command_line& o) {
    if (o.phases) return "--phases";
    if (o.ics_path) return "--ics";
    if (o.now) return "--now";
    if (o.rise_set) return "--rise-set";
    if (o.place) return "--place";
    if (o.browse) return "--browse";
    if (o.months != 1) return "--months";
    if (o.local_evening) return "--at";
    if (o.southern_sky) return "--south";
    if (o.reform_given) return "--reform";
    return {};
}

// A month word that is not yymm: with an added mode an error (status 2); else a line on stderr,
// and the word is read as yymm, as it always was. Returns the status to end with, or nothing to
// go on.
std::optional<int> check_month_word(const command_line& options) {
    if (options.month) return std::nullopt;  // the yymm arguments are not read
    const std::optional<month_word> word = month_word_not_yymm(options.arguments);
    if (!word) return std::nullopt;
    const std::string_view mode = added_mode(options);
    if (!mode.empty()) return report_usage_error(month_word_error(*word, mode));
    print_error(month_word_warning(*word));
    return std::nullopt;
}

// The display open for the run. While a terminal display draws on the terminal that is standard
// output, the console's text is held and written after the terminal is put back, without the
// display-mode sequences. Closed on every way out, an exception's included; what the machine's
// console still holds is delivered first.
class display_session {
public:
    explicit display_session(machine& m) : machine_(m) {
        set_shortage_cleanup([](void* self) { static_cast<display_session*>(self)->close(); }, this);
    }
    display_session(const display_session&) = delete;
    display_session& operator=(const display_session&) = delete;
    ~display_session() {
        close();
        set_shortage_cleanup(nullptr, nullptr);
    }

    bool open(const command_line& options, const display_titles& titles, display_module_reach reach,
              std::string& error) {
        if (!open_display(options, titles, reach, display_, error)) return false;
        console_held_ = display_.is_terminal() && standard_output_is_controlling_terminal();
        if (console_held_) console_hold();
        return true;
    }

    void close() {
        console_deliver(machine_);
        close_display(display_);
        if (console_held_) console_release(true);
        console_held_ = false;
        console_flush();
    }

    active_display& display() { return display_; }

private:
    machine& machine_;
    active_display display_;
    bool console_held_ = false;
};

// " and the month after it", " and the 11 months after it": the months a span adds to its first.
std::string months_after(int months) {
    if (months <= 1) return "";
    return months == 2 ? " and the month after it" : " and the " + std::to_string(months - 1) + " months after it";
}

// One line on stderr for each end of the calendar a span of months was cut at.
void report_span_cuts(const phase_months& months, const std::string& what) {
    if (months.cut_before)
        print_error("the " + what + " begin at " + month_text(months.first) + ", the first month of the calendar");
    if (months.cut_after)
        print_error("the " + what + " stop at " + month_text(months.last) + ", the last month of the calendar");
}

// --rise-set: moonrise and moonset at --place for every day of the named months; no page.
int run_rise_set(machine& m, const command_line& options) {
    const calendar_month_name first = choose_first_page(m, options).month;
    const std::optional<phase_months> months = months_for_phases(first, options.months, options.reform);
    if (!months) {
        print_error("no rise and set times for " + month_text(real_month(first.year, first.month)) +
                    months_after(options.months) +
                    ": they are computed for the years " + std::to_string(first_phase_year) + " to " +
                    std::to_string(last_phase_year));
        return exit_usage_or_display_error;
    }
    zone_for("the times are given in UTC");
    report_span_cuts(*months, "rise and set times");
    return print_answer("rise and set times", rise_set_lines(moon_days(*months, *options.place)));
}

// --phases and --ics: the instants of the phases in the named months; no page, no display.
int run_phases(machine& m, const command_line& options) {
    if (options.phases && options.ics_path && *options.ics_path != "-" &&
        is_standard_output_file(options.ics_path->c_str()))
        return report_usage_error("--phases and --ics=" + escaped(*options.ics_path) +
                                  " cannot both write to standard output: give --ics another file");
    const calendar_month_name first = choose_first_page(m, options).month;
    const std::optional<phase_months> months = months_for_phases(first, options.months, options.reform);
    if (!months) {
        print_error("no phases for " + month_text(real_month(first.year, first.month)) +
                    months_after(options.months) + ": they are computed for the years " + std::to_string(first_phase_year) + " to " +
                    std::to_string(last_phase_year));
        return exit_usage_or_display_error;
    }
    const local_zone zone = zone_for("the times are given in UTC");
    report_span_cuts(*months, "phases");
    const std::vector<local_phase> phases = phases_in_months(*months);
    if (options.ics_path) {
        if (*options.ics_path == "-" && standard_output_was_closed()) {
            print_error("cannot write '-': standard output is closed");
            return exit_usage_or_display_error;
        }
        const icalendar_phases in_file = phases_for_icalendar(phases);
        if (in_file.phases.empty() && (in_file.cut_before || in_file.cut_after)) {
            print_error("no phases for " + month_text(real_month(first.year, first.month)) +
                        months_after(options.months) + " in the iCalendar file: its dates are Gregorian, from " +
                        icalendar_first_minute + " to " + icalendar_last_minute);
            return exit_usage_or_display_error;
        }
        if (in_file.cut_before)
            print_error(std::string("the iCalendar file begins at ") + icalendar_first_minute +
                        ", the first minute of its Gregorian calendar");
        if (in_file.cut_after)
            print_error(std::string("the iCalendar file stops at ") + icalendar_last_minute +
                        ", the last minute of its Gregorian calendar");
        const whole_output_result written =
            write_whole_output(*options.ics_path, calendar_content, icalendar_of_phases(in_file.phases, zone.name));
        if (written.signal_number != 0) end_by_signal(written.signal_number);
        if (!written.written) {
            print_error(written.error);
            return exit_usage_or_display_error;
        }
    }
    if (options.phases) return print_answer("phases", phase_lines(phases));
    return exit_shown;
}

// --now: the Moon now, or at --at's local hour today, in one line; with --place also how high it
// stands there and its next rise or set.
int run_now(machine& m, const command_line& options) {
    for (std::size_t i = 1; i < options.arguments.size(); ++i)
        if (!options.arguments[i].empty() && options.arguments[i].front() >= '0' &&
            options.arguments[i].front() <= '9')
            return report_usage_error("--now shows the Moon of today: it takes no month ('" +
                                      escaped(options.arguments[i]) + "')");
    const local_zone zone = zone_for("the times are given in UTC");
    int64_t instant = get_system_time(m);
    if (options.local_evening) {
        const system_date today = get_system_date(m);
        const int64_t day = gregorian_day({today.year, today.month, today.day});
        const ut_time_of_day ut = ut_of_local_time(static_cast<int32_t>(day), *options.local_evening);
        instant = (day - unix_epoch_day_number) * seconds_per_day + ut.hour * 3600 + ut.minute * 60 + ut.second;
    }
    std::optional<moon_in_sky> sky;
    if (options.place) sky = moon_in_sky_at(instant, *options.place, options.reform);
    return print_answer("Moon's phase", moon_line(moon_at(instant, options.reform), sky, locale_writes_utf8()));
}

int run(machine& m, int argc, const char* const* argv, display_module_reach reach) {
    const command_line_result parsed = parse_command_line(argc, argv);
    const command_line& options = parsed.options;
    // A bad option is an error whatever else the command line asks for, --help, -V and /?
    // included.
    if (!parsed.error.empty()) return report_usage_error(parsed.error);
    if (options.help) return print_answer("help text", help_text());
    if (options.version)
        return print_answer("version", std::string("selk ") + program_version + "\n" + licence_line);

    const auto& arguments = options.arguments;
    if (arguments.size() == 2 && arguments[1] == "/?") return print_usage_text(m);
    if (const std::optional<int> refused = check_month_word(options)) return *refused;
    if (options.now) return run_now(m, options);
    if (options.phases || options.ics_path) return run_phases(m, options);
    if (options.rise_set) return run_rise_set(m, options);

    const bool png_to_standard_output = options.output_path && *options.output_path == "-";
    if (png_to_standard_output && standard_output_was_closed()) {
        print_error("cannot write '-': standard output is closed");
        return exit_usage_or_display_error;
    }
    // The PNG takes standard output, by "-" or by a name of the same file (/dev/stdout, a file
    // that standard output is redirected to): the console's own bytes go beside it, to standard
    // error, so that the PNG is not broken by them.
    if (png_to_standard_output ||
        (options.output_path && is_standard_output_file(options.output_path->c_str())))
        console_write_to_standard_error(true);

    page_run_settings settings;
    const first_page first = choose_first_page(m, options);
    settings.first = first.month;
    settings.first_own_calendar = first.own_arithmetic;
    settings.reform = options.reform;
    settings.months = options.months;
    settings.browse = options.browse;
    settings.southern_sky = options.southern_sky;
    settings.local_evening = options.local_evening;
    settings.place = options.place;
    // A place's sky is drawn at the page's evening hour on the place's own clock.
    if (options.place && !settings.local_evening) settings.local_evening = page_evening;
    if (settings.local_evening) {
        settings.zone = zone_for("the Moons are drawn for UTC").name;
    }
    // Pages named by yymm arguments keep the Delta T they always had; the months the options name
    // take the one sound for every year.
    if (!first.own_arithmetic || settings.local_evening) settings.first_delta_t = delta_t_model::long_term;
    const title_subject subject{settings.first, settings.months, settings.local_evening, settings.zone,
                                first.own_arithmetic ? std::nullopt : std::optional(options.reform)};

    // From here on a signal that would end the program is only noted, and ends it once the
    // display is put back.
    catch_ending_signals();
    display_session session(m);
    std::string error;
    if (!session.open(options, {window_title(subject), png_title(subject)}, reach, error)) {
        end_if_signalled();
        print_error(error);
        return exit_usage_or_display_error;
    }
    const page_run_result result = run_pages(m, session.display(), settings);
    const active_display ended = session.display();
    session.close();
    if (result.ended_by.end == key_wait_end::signal) end_by_signal(result.ended_by.signal_number);
    end_if_signalled();
    if (ended.failed) {
        print_error(ended.failure);
        return ended.failure_kind == SELK_FAILURE_NO_MEMORY ? exit_no_memory : exit_usage_or_display_error;
    }
    return result.status;
}

}  // namespace

int selk_main(int argc, const char* const* argv, display_module_reach reach, const machine_desc& desc) {
    // The program's one machine, in static storage as the real machine's memory is: it is there
    // before the first instruction runs, so no shortage can strike while it is made; starting at
    // zero, it is zero-filled storage the start need not clear.
    static machine m;
    init_machine(m, desc);
    guard_standard_streams();
    keep_memory_reserve();
    try {
        const int status = run(m, argc, argv, reach);
        // A signal noted once its handlers were in place (and nothing stopped by it) ends the
        // program now, as it would have.
        end_if_signalled();
        return status;
    } catch (const std::bad_alloc&) {
        console_flush();
        report_memory_shortage();
        return exit_no_memory;
    }
}

}  // namespace selk
