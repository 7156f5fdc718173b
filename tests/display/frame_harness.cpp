// The program's front end around a synthetic, asymmetric frame: the frame is shown through the
// named module by the program's own code (open, the picture loop's show and wait, close, then an
// end as the signal asks), so the window and terminal can be tested without the calendar.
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

#include "cli/display_choice.h"
#include "process/ending_signals.h"
#include "run/page_run.h"
#include "support/frame_builder.h"

namespace {

constexpr int width_px = 640;
constexpr int height_px = 400;

// The colour number at (x, y): blocks whose colour grows left to right and top to bottom (so a
// flip or a transposition shows), one-pixel stripes in the top-right corner (so any smoothing
// or a scale off by a pixel shows), and a lone pixel of colour 9 at (1, 0).
unsigned colour_at(int x, int y) {
    if (x == 1 && y == 0) return 9;
    if (x >= 600 && y < 100) return (x + y) % 2 == 0 ? 7u : 0u;
    return static_cast<unsigned>((x / 40 + 3 * (y / 50)) % 16);
}

// The frame of colour_at, or of random pixels.
selk::test::test_frame build_frame(bool noise) {
    uint32_t state = 12345;
    return selk::test::test_frame(
        width_px, height_px,
        [&](int x, int y) {
            state = state * 1103515245u + 12345u;
            return noise ? (state >> 16) % 16 : colour_at(x, y);
        },
        0);
}

// Writes the frame as a binary PPM (P6), computed from colour_at and the palette directly.
bool write_ppm(const selk_frame& frame, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width_px, height_px);
    for (int y = 0; y < height_px; ++y)
        for (int x = 0; x < width_px; ++x) std::fwrite(frame.palette[colour_at(x, y)], 1, 3, file);
    return std::fclose(file) == 0;
}

// The value of "--name=value" in argument, or nullptr.
const char* option_value(const char* argument, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 && argument[length] == '=' ? argument + length + 1
                                                                                : nullptr;
}

// One picture, waited on once.
class one_frame {
public:
    one_frame(const selk_frame& frame, std::string title) : title_(std::move(title)) {
        picture_.frame = frame;
    }
    const selk::shown_picture* first() { return &picture_; }
    const selk::shown_picture* after_wait(const selk::key_wait_result&) { return nullptr; }
    std::string title(const selk::shown_picture&, bool) const { return title_; }

private:
    selk::shown_picture picture_;
    std::string title_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: selk-frame-harness MODULE [options] | --write-ppm=FILE\n");
        return 2;
    }
    if (const char* path = option_value(argv[1], "--write-ppm"))
        return write_ppm(build_frame(false).frame, path) ? 0 : 1;
    // As the program does: its signals caught once, before the display opens.
    selk::catch_ending_signals();
    selk_display_request request{"selk-frame-harness", 0, nullptr, selk::ending_signal_link(), 0};
    int raise_after_open = 0;
    bool noise = false;
    for (int i = 2; i < argc; ++i) {
        if (const char* value = option_value(argv[i], "--scale")) {
            request.scale = std::atoi(value);
        } else if (const char* title = option_value(argv[i], "--title")) {
            request.title = title;
        } else if (const char* number = option_value(argv[i], "--raise-after-open")) {
            raise_after_open = std::atoi(number);
        } else if (std::strcmp(argv[i], "--noise") == 0) {
            noise = true;
        }
    }
    const selk::test::test_frame built = build_frame(noise);
    selk::active_display display;
    std::string error;
    if (!selk::open_display_module(selk::open_module_in_process, argv[1], request, display, error)) {
        std::fprintf(stderr, "harness: %s\n", error.c_str());
        return 2;
    }
    if (raise_after_open != 0) std::raise(raise_after_open);
    one_frame source(built.frame, request.title);
    const selk::key_wait_result ended_by = selk::show_pictures(display, source);
    const selk::active_display ended = display;
    selk::close_display(display);
    if (ended_by.end == selk::key_wait_end::signal) selk::end_by_signal(ended_by.signal_number);
    if (ended.failed) {
        std::fprintf(stderr, "harness: %s\n", ended.failure.c_str());
        return 1;
    }
    return 0;
}
