// The machine's console bytes on their way to the user: converted from Shift-JIS to the locale's
// encoding and written to standard output (or standard error, when the program writes its PNG to
// standard output), or held while a display draws on the terminal they would go to.
//
// console_deliver writes at once, so nothing waits in a buffer when the program ends or is
// interrupted. The locale and the converter are set up only when a non-ASCII byte is first
// delivered, so runs that print ASCII alone never touch them.

#include "process/console_output.h"

#include <unistd.h>
#if !SELK_CONSOLE_WITHOUT_ICONV
#include <iconv.h>
#include <langinfo.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/shift_jis.h"
#include "process/user_locale.h"

namespace selk {

namespace {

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
        if (character.size() != 1 || !is_half_width_katakana(byte)) {
            out.push_back('?');
            return;
        }
        const std::array<char, 3> utf8 = half_width_katakana_utf8(byte);
        out.append(utf8.data(), utf8.size());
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
            adopt_users_character_types();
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

void console_deliver(machine& m) {
    const std::string bytes = take_console_bytes(m);
    if (bytes.empty()) return;
    pending_output() += shift_jis_to_locale(bytes);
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
