#include "platform/display/png_display.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace selk {
namespace {

void copy_message(std::string_view message, char* error, size_t error_size) {
    if (error == nullptr || error_size == 0) return;
    const size_t n = std::min(message.size(), error_size - 1);
    std::memcpy(error, message.data(), n);
    error[n] = '\0';
}

// libpng reports errors through longjmp; keep the message and unwind there.
void on_png_error(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    if (reason != nullptr) *reason = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// spread[b]: the 8 pixels of one plane byte as 4 output bytes of two 4-bit pixels each, the
// left pixel in the high nibble, with the plane's bit at the bottom of its nibble; byte k of
// the output is bits 8k to 8k + 7.
constexpr std::array<uint32_t, 256> make_spread_table() {
    std::array<uint32_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        uint32_t spread = 0;
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            if (((b >> (7 - pixel)) & 1u) == 0) continue;
            const unsigned out_byte = pixel / 2;
            const unsigned nibble_shift = pixel % 2 == 0 ? 4 : 0;
            spread |= 1u << (8 * out_byte + nibble_shift);
        }
        table[b] = spread;
    }
    return table;
}
constexpr std::array<uint32_t, 256> spread = make_spread_table();

// Four plane bytes as four output bytes of packed pixels.
void pack_byte(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t* out) {
    const uint32_t pixels = spread[p0] | spread[p1] << 1 | spread[p2] << 2 | spread[p3] << 3;
    for (unsigned k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(pixels >> (8 * k));
}

uint64_t load_word(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// One row of 4-bit colour numbers, two pixels a byte, the left pixel in the high nibble.
// Most of a page is black: eight plane bytes that are zero in every plane become 32 zero bytes
// at once.
void pack_row(const selk_frame& frame, int y, std::vector<uint8_t>& row) {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(frame.stride_bytes);
    const uint8_t* p[4] = {frame.planes[0] + at, frame.planes[1] + at, frame.planes[2] + at,
                           frame.planes[3] + at};
    const int row_bytes = (frame.width_px + 7) / 8;
    uint8_t* out = row.data();
    int byte = 0;
    for (; byte + 8 <= row_bytes; byte += 8, out += 32) {
        if ((load_word(p[0] + byte) | load_word(p[1] + byte) | load_word(p[2] + byte) |
             load_word(p[3] + byte)) == 0) {
            std::fill_n(out, 32, uint8_t{0});
            continue;
        }
        for (int k = 0; k < 8; ++k)
            pack_byte(p[0][byte + k], p[1][byte + k], p[2][byte + k], p[3][byte + k], out + 4 * k);
    }
    for (; byte < row_bytes; ++byte, out += 4) pack_byte(p[0][byte], p[1][byte], p[2][byte], p[3][byte], out);
}

struct png_handle {
    std::string path;
};

void* png_open(const selk_display_request* request, char* error, size_t error_size) {
    if (request == nullptr || request->output_path == nullptr || *request->output_path == '\0') {
        copy_message("no output file named", error, error_size);
        return nullptr;
    }
    auto* handle = new (std::nothrow) png_handle{request->output_path};
    if (handle == nullptr) copy_message("out of memory", error, error_size);
    return handle;
}

int png_present(void* opaque, const selk_frame* frame, const char* /*title*/, char* error,
                size_t error_size) {
    const auto* handle = static_cast<png_handle*>(opaque);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!encode_frame_png(*frame, bytes, reason) || !write_file_atomically(handle->path, bytes, reason)) {
        copy_message(reason, error, error_size);
        return -1;
    }
    return 0;
}

// The page is in the file: nothing to wait for.
selk_wait png_wait_for_key(void*, char*, size_t) { return {SELK_WAIT_KEY, SELK_KEY_OTHER, 0}; }

void png_close(void* opaque) { delete static_cast<png_handle*>(opaque); }

constexpr selk_display_ops png_ops{SELK_DISPLAY_ABI_VERSION, "png",    png_open, png_present,
                                   png_wait_for_key,         png_close};

std::string describe_errno(const std::string& path, int error_number) {
    return "cannot write '" + path + "': " + std::strerror(error_number);
}

// The mode a new file gets from open(2) with 0666: what the umask allows.
mode_t default_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Writes all bytes to fd; false with errno set when a write fails (EIO for a write of nothing).
bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool write_in_place(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || !write_all(fd, bytes)) {
        error = describe_errno(path, errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (close(fd) != 0) {
        error = describe_errno(path, errno);
        return false;
    }
    return true;
}

}  // namespace

const selk_display_ops* png_display() { return &png_ops; }

bool encode_frame_png(const selk_frame& frame, std::vector<uint8_t>& png_bytes, std::string& error) {
    png_bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>((frame.width_px + 1) / 2));
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.empty()) error = "libpng failed";
        return false;
    }
    png_set_write_fn(png, &png_bytes, append_png_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width_px),
                 static_cast<png_uint_32>(frame.height_px), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int c = 0; c < 16; ++c)
        palette[c] = png_color{frame.palette[c][0], frame.palette[c][1], frame.palette[c][2]};
    png_set_PLTE(png, info, palette, 16);
    // A page is mostly long runs of black. Run-length deflate (matches at distance 1 only, no
    // hash chains) over unfiltered rows is about eight times faster than level 6 and a third
    // larger; memory level 6 takes 96 KiB less for zlib's tables at no cost in size. Like every
    // zlib setting it gives the same bytes on every run.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_mem_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < frame.height_px; ++y) {
        pack_row(frame, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    struct stat existing {};
    mode_t mode = default_file_mode();
    std::string target = path;
    if (stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            error = describe_errno(path, EISDIR);
            return false;
        }
        // A pipe or a device takes the bytes as they come; it cannot be replaced by a rename.
        if (!S_ISREG(existing.st_mode)) return write_in_place(path, bytes, error);
        mode = existing.st_mode & 07777;
        // Through a symbolic link the file it names is replaced, and the link stays.
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }

    // The temporary file sits beside the target so that the rename never crosses file systems.
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = directory + "." + name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = describe_errno(path, errno);
        return false;
    }
    auto fail = [&](int error_number) {
        close(fd);
        unlink(temporary.c_str());
        error = describe_errno(path, error_number);
        return false;
    };
    if (!write_all(fd, bytes)) return fail(errno);
    if (fchmod(fd, mode) != 0) return fail(errno);
    if (close(fd) != 0) {
        const int error_number = errno;
        unlink(temporary.c_str());
        error = describe_errno(path, error_number);
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error_number = errno;
        unlink(temporary.c_str());
        error = describe_errno(path, error_number);
        return false;
    }
    return true;
}

}  // namespace selk
