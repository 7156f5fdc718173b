// Naming the zone the C library reads, by following the same steps it takes: an empty TZ is UTC,
// a TZ that names a zone file is that zone, one that is a POSIX rule is that rule, and anything
// else is UTC; without TZ the zone is the localtime file.

#include "phases/local_zone.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace selk {
namespace {

constexpr std::string_view zone_directory_marker = "zoneinfo/";
constexpr std::string_view utc = "UTC";

// The file's bytes, at most limit of them; nullopt when it cannot be opened or read. Plain
// reads: a zone file is asked about once, and a stream would first build a locale.
std::optional<std::string> read_file(const std::string& path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    std::array<char, 4096> piece{};
    bool failed = false;
    while (bytes.size() < limit) {
        const ssize_t got = read(fd, piece.data(), std::min(piece.size(), limit - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        bytes.append(piece.data(), static_cast<std::size_t>(got));
    }
    close(fd);
    if (failed) return std::nullopt;
    return bytes;
}

// Whether the file is a compiled zone (its first bytes "TZif"); its bytes when `content` asks.
bool is_zone_file(const std::string& path, std::string* content = nullptr) {
    constexpr std::string_view magic = "TZif";
    std::optional<std::string> bytes =
        read_file(path, content != nullptr ? std::string::npos : magic.size());
    if (!bytes || !bytes->starts_with(magic)) return false;
    if (content != nullptr) *content = std::move(*bytes);
    return true;
}

// The part of a path after "zoneinfo/", or the path itself.
std::string zone_of_path(std::string_view path) {
    const std::size_t at = path.rfind(zone_directory_marker);
    if (at == std::string_view::npos) return std::string(path);
    return std::string(path.substr(at + zone_directory_marker.size()));
}

// Whether the text begins as a POSIX TZ rule does: a zone abbreviation (three or more letters,
// or "<...>" of letters, digits, '+' and '-') and then an offset (a sign or a digit first).
bool is_posix_rule(std::string_view rule) {
    std::size_t i = 0;
    if (!rule.empty() && rule[0] == '<') {
        i = 1;
        while (i < rule.size() &&
               (std::isalnum(static_cast<unsigned char>(rule[i])) != 0 || rule[i] == '+' || rule[i] == '-'))
            ++i;
        if (i >= rule.size() || rule[i] != '>' || i < 4) return false;
        ++i;
    } else {
        while (i < rule.size() && std::isalpha(static_cast<unsigned char>(rule[i])) != 0) ++i;
        if (i < 3) return false;
    }
    if (i < rule.size() && (rule[i] == '+' || rule[i] == '-')) ++i;
    return i < rule.size() && std::isdigit(static_cast<unsigned char>(rule[i])) != 0;
}

local_zone zone_of_tz(std::string_view tz, const zone_files& files) {
    if (tz.starts_with('/')) {
        if (is_zone_file(std::string(tz))) return {zone_of_path(tz), false};
    } else if (is_zone_file(files.directory + "/" + std::string(tz))) {
        return {zone_of_path(tz), false};
    }
    if (is_posix_rule(tz)) return {std::string(tz), false};
    return {std::string(utc), true};
}

local_zone zone_of_localtime(const zone_files& files) {
    std::string content;
    if (!is_zone_file(files.localtime, &content)) return {std::string(utc), false};
    std::array<char, 4096> target{};
    const ssize_t length = readlink(files.localtime.c_str(), target.data(), target.size() - 1);
    if (length > 0)
        return {zone_of_path(std::string_view(target.data(), static_cast<std::size_t>(length))), false};
    // A copied file: the timezone file's name, if that zone is this one.
    constexpr std::size_t most_hint_bytes = 4096;
    const std::optional<std::string> hint = read_file(files.timezone, most_hint_bytes);
    const std::string name = hint ? hint->substr(0, hint->find('\n')) : std::string();
    if (!name.empty() && name.find("..") == std::string::npos) {
        std::string named;
        if (is_zone_file(files.directory + "/" + name, &named) && named == content) return {name, false};
    }
    return {"local time", false};
}

}  // namespace

local_zone find_local_zone(const zone_files& files) {
    zone_files where = files;
    if (const char* tz_directory = std::getenv("TZDIR"); tz_directory != nullptr && *tz_directory != '\0')
        where.directory = tz_directory;
    const char* tz = std::getenv("TZ");
    if (tz == nullptr) return zone_of_localtime(where);
    if (*tz == '\0') return {std::string(utc), false};
    const std::string_view value = *tz == ':' ? std::string_view(tz + 1) : std::string_view(tz);
    if (value.empty()) return zone_of_localtime(where);
    return zone_of_tz(value, where);
}

std::string local_zone_name() { return find_local_zone().name; }

}  // namespace selk
