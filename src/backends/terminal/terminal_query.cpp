/*
 * Builds the questions sent to the terminal and picks the replies out of the bytes that come back.
 * ask_terminal writes a round of questions, then calls read_answers on the unread input after each
 * read until the DA1 reply sets answered. read_answers finds where each sequence ends; CSI replies
 * go through read_csi, which splits their numbers with numbers_of, and kitty's reply is checked in
 * place. Results gather in the caller's terminal_answers, and a field without a matching reply
 * keeps its value.
 */
#include "backends/terminal/terminal_query.h"

#include <vector>

namespace selk::terminal {
namespace {

constexpr char escape = '\033';
// The id 31 is what read_answers looks for in the reply, so the two must change together.
constexpr std::string_view kitty_query = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view primary_attributes = "\033[c";

// The numbers of a parameter string "4;22;1" (empty ones as 0); at most 32 of them.
std::vector<int> numbers_of(std::string_view parameters) {
    // Starts with one number, so the result is never empty and n[0] can be read without a check.
    std::vector<int> numbers{0};
    for (const char c : parameters) {
        if (c == ';') {
            if (numbers.size() == 32) break;
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
            // Digits are dropped once the number reaches 100000, so it stays at or below 999999
            // and can't overflow.
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

// One CSI reply: its private marker ('?' or 0), parameters and final byte.
void read_csi(char marker, std::string_view parameters, char final_byte, terminal_answers& answers) {
    const std::vector<int> n = numbers_of(parameters);
    if (marker == '?' && final_byte == 'c') {
        answers.answered = true;
        // The first number is the terminal's class, not an attribute, so the search for 4 starts
        // at the second.
        for (std::size_t i = 1; i < n.size(); ++i) {
            if (n[i] == 4) answers.sixel = true;
        }
    } else if (marker == 0 && final_byte == 't' && n.size() >= 3) {
        // Height comes before width in both replies: "4;820;1000" means a text area 1000 wide and
        // 820 high.
        if (n[0] == 4) {
            answers.text_height_px = n[1];
            answers.text_width_px = n[2];
        } else if (n[0] == 6) {
            answers.cell_height_px = n[1];
            answers.cell_width_px = n[2];
        }
    } else if (marker == '?' && final_byte == 'S') {
        answers.sixel_limit_answered = true;
        // The second number is the status, and sizes are taken only when it is 0; otherwise the
        // limits stay as they were.
        if (n.size() >= 4 && n[0] == 2 && n[1] == 0) {
            answers.sixel_max_width_px = n[2];
            answers.sixel_max_height_px = n[3];
        }
    }
}

}  // namespace

std::string first_questions(bool ask_pixel_size) {
    std::string questions(kitty_query);
    if (ask_pixel_size) questions += "\033[14t\033[16t";
    // Must stay last: ask_terminal stops reading once this reply is in, so a later answer could be
    // missed.
    questions += primary_attributes;
    return questions;
}

std::string sixel_questions() { return std::string("\033[?2;1S") + std::string(primary_attributes); }

std::size_t read_answers(std::string_view bytes, terminal_answers& answers) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != escape) {
            ++at;
            continue;
        }
        if (at + 1 >= bytes.size()) return at;
        const char kind = bytes[at + 1];
        if (kind == '[') {
            std::size_t i = at + 2;
            char marker = 0;
            if (i < bytes.size() && (bytes[i] == '?' || bytes[i] == '>' || bytes[i] == '='))
                marker = bytes[i++];
            const std::size_t parameters_start = i;
            while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20 &&
                   static_cast<unsigned char>(bytes[i]) <= 0x3F) {
                ++i;
            }
            // The final byte has not come yet, so the reply is left from its ESC on and parsed
            // afresh next time.
            if (i >= bytes.size()) return at;
            const auto final_byte = static_cast<unsigned char>(bytes[i]);
            if (final_byte >= 0x40 && final_byte <= 0x7E) {
                read_csi(marker, bytes.substr(parameters_start, i - parameters_start),
                         static_cast<char>(final_byte), answers);
                at = i + 1;
            } else {
                // The offending byte is not consumed, since it may be the ESC that begins the next
                // reply.
                at = i;  // not a CSI after all
            }
        } else if (kind == '_' || kind == 'P' || kind == ']') {
            // APC (kitty's answer), DCS or OSC: up to ST (ESC \) or BEL.
            std::size_t end = at + 2;
            while (end < bytes.size() && bytes[end] != '\a' &&
                   !(bytes[end] == escape && end + 1 < bytes.size() && bytes[end + 1] == '\\')) {
                ++end;
            }
            if (end >= bytes.size() || (bytes[end] == escape && end + 1 >= bytes.size())) return at;
            const std::string_view body = bytes.substr(at + 2, end - at - 2);
            if (kind == '_' && body.starts_with("Gi=31") && body.find(";OK") != std::string_view::npos) {
                answers.kitty = true;
            }
            // Steps over the terminator too: one byte for BEL, two for ST.
            at = end + (bytes[end] == '\a' ? 1 : 2);
        } else {
            at += 2;
        }
    }
    // Never beyond the end of bytes, so ask_terminal can add it to its offset and take the rest
    // with substr.
    return at;
}

}  // namespace selk::terminal
