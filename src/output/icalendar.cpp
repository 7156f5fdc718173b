/*
 * Turns a list of Moon phases into calendar text held in one string. Phases whose UTC year does
 * not fit four digits are sorted out by a separate call, which the caller makes first, as the
 * writer itself does not check years. The writer then builds each property as a string, escapes
 * the one that carries the zone name, and passes every line through the folding step, which also
 * adds the line end.
 */
#include "output/icalendar.h"

#include "calendar/decimal_text.h"
#include "process/utf8.h"
#include "version.h"

namespace selk {
namespace {

constexpr std::size_t max_line_octets = 75;
// The years a DATE-TIME's four digits can write.
constexpr int32_t first_icalendar_year = 1;
constexpr int32_t last_icalendar_year = 9999;
// Brown's lunation number of the lunation that begins with the new Moon of 2000-01-06.
constexpr int32_t brown_lunation_of_2000 = 953;

struct phase_words {
    std::string_view summary;  // "Full Moon"
    std::string_view slug;     // "full-moon", for the UID
};

// clang-format off
constexpr phase_words words_of[4] = {
    {"New Moon",      "new-moon"},
    {"First quarter", "first-quarter"},
    {"Full Moon",     "full-moon"},
    {"Last quarter",  "last-quarter"},
};
// clang-format on

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The seconds are written as 00, as the time is held to the minute: 6 January 2000, 18:14 gives
// 20000106T181400Z. The year must lie in 1 to 9999 to fill exactly four digits.
std::string utc_stamp(const minute_time& t) {
    return zero_padded(t.year, 4) + zero_padded(t.month, 2) + zero_padded(t.day, 2) + "T" +
           zero_padded(t.hour, 2) + zero_padded(t.minute, 2) + "00Z";
}

std::string local_words(const local_phase& p, std::string_view zone) {
    return minute_text(p.local) + " " + offset_text(p.offset_seconds) + " (" + std::string(zone) + ")";
}

}  // namespace

icalendar_phases phases_for_icalendar(const std::vector<local_phase>& phases) {
    icalendar_phases inside;
    for (const local_phase& p : phases) {
        // The UTC year decides, not the local one, because the stamps are written in UTC.
        if (p.utc.year < first_icalendar_year)
            inside.cut_before = true;
        else if (p.utc.year > last_icalendar_year)
            inside.cut_after = true;
        else
            inside.phases.push_back(p);
    }
    return inside;
}

std::string folded_line(std::string_view line) {
    std::string folded;
    std::size_t at = 0;
    std::size_t room = max_line_octets;
    // What is left is longer than room here, so line[cut] below is within the line. 200 ASCII
    // octets come out as parts of 75, 74 and 51.
    while (line.size() - at > room) {
        // The cut moves back to the start of a character: one of three bytes at offset 74 moves it
        // from 75 to 74. It stops at at + 1, so that even a line of nothing but continuation bytes
        // moves forward.
        std::size_t cut = at + room;
        while (cut > at + 1 && is_continuation(static_cast<unsigned char>(line[cut]))) --cut;
        folded.append(line.substr(at, cut - at));
        folded += "\r\n ";
        at = cut;
        // The space that begins a continued line counts towards its 75 octets.
        room = max_line_octets - 1;
    }
    folded.append(line.substr(at));
    folded += "\r\n";
    return folded;
}

std::string escaped_text(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = utf8_length(text, i);
        if (c == '\\' || c == ';' || c == ',') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (length == 0 || static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                   is_c1_control(text, i)) {
            escaped += '?';  // a control character (C0, DEL, C1) or a byte that is not UTF-8
        } else {
            escaped.append(text.substr(i, length));
        }
        // An invalid byte is passed over alone, so reading resumes at the very next byte.
        i += length == 0 ? 1 : length;
    }
    return escaped;
}

std::string icalendar_of_phases(const std::vector<local_phase>& phases, std::string_view zone) {
    std::string file;
    const auto line = [&file](std::string_view text) { file += folded_line(text); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line(std::string("PRODID:-//selk//selk ") + program_version + " Moon phases//EN");
    line("CALSCALE:GREGORIAN");
    for (const local_phase& p : phases) {
        // The phase's enum value is the index, so words_of must keep the enum's order.
        const phase_words& words = words_of[static_cast<int>(p.phase)];
        const std::string stamp = utc_stamp(p.utc);
        line("BEGIN:VEVENT");
        // Lunation 0 gives 953, so its full Moon is lunation-953-full-moon@selk. Changing any part
        // of this makes calendars add events again instead of updating them.
        line("UID:lunation-" + decimal_text(p.lunation + brown_lunation_of_2000) + "-" +
             std::string(words.slug) + "@selk");
        line("DTSTAMP:" + stamp);
        line("DTSTART:" + stamp);
        line("SUMMARY:" + std::string(words.summary));
        // Escaping comes before folding, so the backslashes it adds count towards the line length.
        line("DESCRIPTION:" + escaped_text(std::string(words.summary) + " at " + local_words(p, zone) +
                                           "; the instant to the nearest minute"));
        line("TRANSP:TRANSPARENT");
        line("END:VEVENT");
    }
    line("END:VCALENDAR");
    return file;
}

}  // namespace selk
