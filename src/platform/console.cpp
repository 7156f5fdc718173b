// Console formatting, Shift-JIS to locale conversion and output to standard output (or standard
// error, when the program writes its PNG to standard output).
//
// console_print flushes at its end, so nothing waits in the console's buffer when the program
// ends or is interrupted. The locale and the converter are set up only when a non-ASCII byte is
// first printed, so runs that print ASCII alone never touch them.

#include "platform/console.h"

#include <unistd.h>
#if !SELK_CONSOLE_WITHOUT_ICONV
#include <iconv.h>
#include <langinfo.h>
#endif

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/shift_jis.h"

namespace selk {

namespace {

// Widths beyond this are taken as this; bounded output stays bounded whatever the format says.
constexpr std::size_t max_width = 65535;

// Writes the decimal digits of `value`, a '-' first when negative, into `text`; returns the length.
std::size_t decimal(int32_t value, char (&text)[12]) {
    const int64_t wide = value;
    uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    char reversed[10];
    std::size_t digits = 0;
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (value < 0) text[length++] = '-';
    while (digits > 0) text[length++] = reversed[--digits];
    return length;
}

// Formats into `put`, a callable taking one char and returning false once it takes no more.
template <typename Put>
void format_into(std::string_view format, std::initializer_list<int32_t> values, Put put) {
    const int32_t* next_value = values.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            if (!put(format[i++])) return;
            continue;
        }
        const std::size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            if (!put('%')) return;
            ++i;
            continue;
        }
        const bool left_align = i < format.size() && format[i] == '-';
        if (left_align) ++i;
        std::size_t width = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            width = std::min(width * 10 + static_cast<std::size_t>(format[i] - '0'), max_width);
            ++i;
        }
        if (i >= format.size() || format[i] != 'd') {
            // Not a conversion we know: the text stands as written, up to the next character.
            const std::size_t end = std::min(i + 1, format.size());
            for (std::size_t k = start; k < end; ++k)
                if (!put(format[k])) return;
            i = end;
            continue;
        }
        ++i;
        if (next_value == values.end()) continue;
        char text[12];
        const std::size_t length = decimal(*next_value++, text);
        const std::size_t padding = width > length ? width - length : 0;
        if (!left_align)
            for (std::size_t k = 0; k < padding; ++k)
                if (!put(' ')) return;
        for (std::size_t k = 0; k < length; ++k)
            if (!put(text[k])) return;
        if (left_align)
            for (std::size_t k = 0; k < padding; ++k)
                if (!put(' ')) return;
    }
}

// Text the console holds until console_flush writes it.
std::string& pending_output() {
    static std::string pending;
    return pending;
}

int output_fd = STDOUT_FILENO;
bool output_held = false;
int write_error = 0;

// The text without its display-mode sequences: ESC "[>", digits, then "h" or "l".
std::string without_mode_escapes(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i).starts_with("\x1B[>")) {
            std::size_t end = i + 3;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            if (end > i + 3 && end < text.size() && (text[end] == 'h' || text[end] == 'l')) {
                i = end + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

#if SELK_CONSOLE_WITHOUT_ICONV
// Without iconv (the web page, whose console is the browser's, always UTF-8): half-width katakana
// (A1h-DFh, U+FF61-U+FF9F) as UTF-8, every other character as "?".
class locale_converter {
public:
    void convert(std::string_view character, std::string& out) {
        const auto byte = static_cast<unsigned char>(character[0]);
        if (character.size() != 1 || byte < 0xA1 || byte > 0xDF) {
            out.push_back('?');
            return;
        }
        const unsigned code = 0xFF61u + (byte - 0xA1u);
        out.push_back(static_cast<char>(0xE0u | (code >> 12)));
        out.push_back(static_cast<char>(0x80u | ((code >> 6) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | (code & 0x3Fu)));
    }
};
#else
// The converter from CP932 to the locale's encoding, opened for the codeset it was asked for and
// reopened when the locale's codeset changes.
class locale_converter {
public:
    locale_converter() = default;
    locale_converter(const locale_converter&) = delete;
    locale_converter& operator=(const locale_converter&) = delete;
    ~locale_converter() { close(); }

    // Appends the conversion of one Shift-JIS character (1 or 2 bytes) to `out`, or "?" when the
    // locale cannot show it or it is not a valid character.
    void convert(std::string_view character, std::string& out) {
        prepare();
        if (handle_ != invalid_handle()) {
            char input[2];
            std::memcpy(input, character.data(), character.size());
            char* in = input;
            std::size_t in_left = character.size();
            char output[16];
            char* to = output;
            std::size_t out_left = sizeof output;
            const std::size_t result = iconv(handle_, &in, &in_left, &to, &out_left);
            if (result != static_cast<std::size_t>(-1) && in_left == 0) {
                out.append(output, static_cast<std::size_t>(to - output));
                return;
            }
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        out.push_back('?');
    }

private:
    static iconv_t invalid_handle() { return reinterpret_cast<iconv_t>(-1); }

    // Adopts the user's locale once, unless the program has already chosen one, and (re)opens
    // the converter for the current codeset.
    void prepare() {
        if (!locale_adopted_) {
            locale_adopted_ = true;
            const char* current = std::setlocale(LC_CTYPE, nullptr);
            if (current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
                std::setlocale(LC_CTYPE, "");
        }
        const char* codeset = nl_langinfo(CODESET);
        if (codeset == nullptr) codeset = "ANSI_X3.4-1968";
        if (opened_ && codeset_ == codeset) return;
        close();
        codeset_ = codeset;
        opened_ = true;
        handle_ = iconv_open(codeset, "CP932");
    }

    void close() {
        if (handle_ != invalid_handle()) iconv_close(handle_);
        handle_ = invalid_handle();
        opened_ = false;
    }

    bool locale_adopted_ = false;
    bool opened_ = false;
    std::string codeset_;
    iconv_t handle_ = invalid_handle();
};
#endif

locale_converter& converter() {
    static locale_converter instance;
    return instance;
}

}  // namespace

std::size_t format_text(std::span<char> buffer, std::string_view format,
                        std::initializer_list<int32_t> values) {
    if (buffer.empty()) return 0;
    const std::size_t capacity = buffer.size() - 1;  // one byte kept for the NUL
    std::size_t written = 0;
    format_into(format, values, [&](char c) {
        if (written >= capacity) return false;
        buffer[written++] = c;
        return true;
    });
    buffer[written] = '\0';
    return written;
}

std::string format_string(std::string_view format, std::initializer_list<int32_t> values) {
    std::string out;
    format_into(format, values, [&](char c) {
        out.push_back(c);
        return true;
    });
    return out;
}

std::string shift_jis_to_locale(std::string_view text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(text[i++]);
            continue;
        }
        const std::size_t length = is_shift_jis_lead_byte(byte) && i + 1 < text.size() ? 2 : 1;
        converter().convert(text.substr(i, length), out);
        i += length;
    }
    return out;
}

void console_print(std::string_view format, std::initializer_list<int32_t> values) {
    pending_output() += shift_jis_to_locale(format_string(format, values));
    console_flush();
}

void console_flush() {
    std::string& pending = pending_output();
    if (pending.empty() || output_held) return;
    std::fflush(output_fd == STDOUT_FILENO ? stdout : stderr);  // keep order with stdio's text
    std::size_t done = 0;
    while (done < pending.size()) {
        const ssize_t n = ::write(output_fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // the stream is full or gone; the text cannot be delivered
            if (write_error == 0) write_error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    pending.clear();
}

void console_write_to_standard_error(bool to_standard_error) {
    console_flush();
    output_fd = to_standard_error ? STDERR_FILENO : STDOUT_FILENO;
}

void console_hold() { output_held = true; }

void console_release(bool drop_mode_escapes) {
    output_held = false;
    if (drop_mode_escapes) pending_output() = without_mode_escapes(pending_output());
    console_flush();
}

int console_write_error() { return write_error; }

}  // namespace selk
