// A stand-in for the program around a display module: shows a synthetic, asymmetric frame
// through the named module exactly as the program does (open, present, wait, close, then end
// as the signal asks), so the window and terminal can be tested without the calendar.
//
//   selk-frame-harness MODULE [--scale=N] [--title=TEXT] [--raise-after-open=SIGNAL] [--noise]
//   selk-frame-harness --write-ppm=FILE       the frame at scale 1 as a binary PPM
//
// --noise shows random pixels instead, a frame that no encoder makes much smaller.
//
// Status: 0 after a key, 2 when the module cannot be loaded or opened, 1 when it fails later,
// 128 + signal after a signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/ending_signals.h"
#include "host/module_loader.h"

namespace {

constexpr int width_px = 640;
constexpr int height_px = 400;
constexpr int stride_bytes = width_px / 8;

// The colour number at (x, y): blocks whose colour grows left to right and top to bottom (so a
// flip or a transposition shows), one-pixel stripes in the top-right corner (so any smoothing
// or a scale off by a pixel shows), and a lone pixel of colour 9 at (1, 0).
unsigned colour_at(int x, int y) {
    if (x == 1 && y == 0) {
        return 9;
    }
    if (x >= 600 && y < 100) {
        return (x + y) % 2 == 0 ? 7u : 0u;
    }
    return static_cast<unsigned>((x / 40 + 3 * (y / 50)) % 16);
}

struct synthetic_frame {
    std::vector<uint8_t> planes[4];
    selk_frame frame{};
};

// Builds the frame (of colour_at, or of random pixels) with a palette whose 16 entries all
// differ in every channel.
void build_frame(synthetic_frame& built, bool noise = false) {
    for (auto& plane : built.planes) {
        plane.assign(static_cast<size_t>(stride_bytes * height_px), 0);
    }
    uint32_t state = 12345;
    for (int y = 0; y < height_px; ++y) {
        for (int x = 0; x < width_px; ++x) {
            state = state * 1103515245u + 12345u;
            const unsigned colour = noise ? (state >> 16) % 16 : colour_at(x, y);
            for (unsigned k = 0; k < 4; ++k) {
                if (((colour >> k) & 1u) != 0) {
                    built.planes[k][static_cast<size_t>(y * stride_bytes + x / 8)] |=
                        static_cast<uint8_t>(0x80u >> (x % 8));
                }
            }
        }
    }
    built.frame.width_px = width_px;
    built.frame.height_px = height_px;
    built.frame.stride_bytes = stride_bytes;
    for (size_t k = 0; k < 4; ++k) {
        built.frame.planes[k] = built.planes[k].data();
    }
    for (unsigned c = 0; c < 16; ++c) {
        built.frame.palette[c][0] = static_cast<uint8_t>(c * 17);
        built.frame.palette[c][1] = static_cast<uint8_t>(255 - c * 13);
        built.frame.palette[c][2] = static_cast<uint8_t>((c * 53) % 256);
    }
}

// Writes the frame as a binary PPM (P6), computed from colour_at and the palette directly.
bool write_ppm(const synthetic_frame& built, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width_px, height_px);
    for (int y = 0; y < height_px; ++y) {
        for (int x = 0; x < width_px; ++x) {
            std::fwrite(built.frame.palette[colour_at(x, y)], 1, 3, file);
        }
    }
    return std::fclose(file) == 0;
}

// The value of "--name=value" in argument, or nullptr.
const char* option_value(const char* argument, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 && argument[length] == '=' ? argument + length + 1
                                                                                : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    synthetic_frame built;
    build_frame(built);
    if (argc < 2) {
        std::fprintf(stderr, "usage: selk-frame-harness MODULE [options] | --write-ppm=FILE\n");
        return 2;
    }
    if (const char* path = option_value(argv[1], "--write-ppm")) {
        return write_ppm(built, path) ? 0 : 1;
    }
    // As the program does: its signals caught once, before the display opens.
    selk::catch_ending_signals();
    selk_display_request request{"selk-frame-harness", 0, nullptr, selk::ending_signal_link(), 0};
    int raise_after_open = 0;
    for (int i = 2; i < argc; ++i) {
        if (const char* value = option_value(argv[i], "--scale")) {
            request.scale = std::atoi(value);
        } else if (const char* title = option_value(argv[i], "--title")) {
            request.title = title;
        } else if (const char* number = option_value(argv[i], "--raise-after-open")) {
            raise_after_open = std::atoi(number);
        } else if (std::strcmp(argv[i], "--noise") == 0) {
            build_frame(built, true);
        }
    }
    std::string error;
    const selk_display_ops* ops = selk::load_display_module(argv[1], error);
    if (ops == nullptr) {
        std::fprintf(stderr, "harness: %s\n", error.c_str());
        return 2;
    }
    char reason[512] = {};
    void* display = ops->open(&request, reason, sizeof reason);
    if (display == nullptr) {
        std::fprintf(stderr, "harness: %s\n", reason);
        return 2;
    }
    if (raise_after_open != 0) {
        std::raise(raise_after_open);
    }
    int signal_number = ops->present(display, &built.frame, request.title, reason, sizeof reason);
    bool failed = signal_number < 0;
    if (signal_number == 0) {
        const selk_wait wait = ops->wait_for_key(display, reason, sizeof reason);
        failed = wait.kind == SELK_WAIT_FAILED;
        if (wait.kind == SELK_WAIT_SIGNAL) {
            signal_number = wait.signal_number;
        }
    }
    ops->close(display);
    if (signal_number > 0) {
        selk::end_by_signal(signal_number);
    }
    if (failed) {
        std::fprintf(stderr, "harness: %s\n", reason);
        return 1;
    }
    return 0;
}
