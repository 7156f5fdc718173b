// The time zone whose offsets the C library uses for local time, named for the titles.
#pragma once

#include <string>

namespace selk {

struct local_zone {
    std::string name;      // "Europe/Berlin", "JST-9", "UTC"; "local time" when it has no name
    bool unknown = false;  // TZ names nothing the library can read: it uses UTC instead
};

// Where the library looks for zones.
struct zone_files {
    std::string localtime = "/etc/localtime";       // the zone when TZ is unset
    std::string timezone = "/etc/timezone";         // Debian's name of that zone, a hint only
    std::string directory = "/usr/share/zoneinfo";  // or TZDIR
};

// The zone as glibc chooses it. TZ set and empty: UTC. TZ (a leading ':' dropped) naming a zone
// file, absolute or under the zone directory: that name ("Asia/Tokyo", for a path the part
// after "zoneinfo/"). Otherwise TZ as a POSIX rule ("JST-9", "EST5EDT"), or, when it is none
// either, UTC and `unknown`. TZ unset or ":": the zone of the localtime file: the name its link
// points to, or, for a copied file, the timezone file's name when that zone has the same bytes,
// else "local time"; UTC when there is no localtime file.
local_zone find_local_zone(const zone_files& files = {});

// find_local_zone().name.
std::string local_zone_name();

}  // namespace selk
