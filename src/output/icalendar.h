// The phases as an iCalendar file (RFC 5545): one VEVENT a phase, its start in UTC, a UID that
// names the lunation and the phase (the same event has the same UID on every run, and a later
// run that moves it by a minute updates it in a calendar instead of adding another), a DTSTAMP
// equal to the start, so the same command gives the same bytes. Lines end in CRLF and are folded
// at 75 octets, never inside a UTF-8 character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "phases/phase_list.h"

namespace selk {

// The phases an iCalendar file can hold: its dates are Gregorian with four-digit years (RFC
// 5545), so its instants run from 0001-01-01 00:00 to 9999-12-31 23:59 UTC. A span in another
// calendar, or in a zone behind UTC, can reach past either end.
struct icalendar_phases {
    std::vector<local_phase> phases;  // those inside, in order
    bool cut_before = false;          // some came before 0001-01-01 00:00 UTC
    bool cut_after = false;           // some came after 9999-12-31 23:59 UTC
};
icalendar_phases phases_for_icalendar(const std::vector<local_phase>& phases);
// Those ends as messages name them.
inline constexpr const char* icalendar_first_minute = "0001-01-01 00:00 UTC";
inline constexpr const char* icalendar_last_minute = "9999-12-31 23:59 UTC";

// zone names the local time the descriptions give (e.g. "Asia/Tokyo").
std::string icalendar_of_phases(const std::vector<local_phase>& phases, std::string_view zone);

// One content line, folded: CRLF after every 75 octets or fewer, the next part begun with a
// space; the whole ended with CRLF.
std::string folded_line(std::string_view line);

// A TEXT value: backslash, semicolon and comma escaped, a line feed as "\n", other control
// characters and bytes that are not UTF-8 as "?".
std::string escaped_text(std::string_view text);

}  // namespace selk
