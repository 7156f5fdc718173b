// The program's front end browsing through synthetic pages: the program's own picture loop shows
// one frame after another through a display module, and the pages print every key code they get.
// The Right key (or wheel, or click) shows the next page, Left the previous one, 'q' ends; any
// other key shows the same page again. Each page has its number in its title and drawn along its
// bottom edge, so a screenshot tells which page is shown.
//
//   selk-window-pages MODULE [--scale=N] [--sizes=WxH,WxH...]   page p has the (p mod n)th size
//   selk-window-pages --write-ppm=FILE [--page=P] [--size=WxH] [--halved]
//
// Prints "key CODE" for each key, "closed" when the window is closed and "closed on signal N"
// when a signal ended the wait and the display was closed. Status: 0 after 'q' or
// closing, 2 when the module cannot be opened or fails (as the program), 128 + signal after a
// signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/display_choice.h"
#include "frame/display.h"
#include "frame/frame_halving.h"
#include "frame/frame_pixels.h"
#include "process/ending_signals.h"
#include "run/page_run.h"
#include "support/frame_builder.h"

namespace {

struct frame_size {
    int width_px;
    int height_px;
};

// The colour number at (x, y) of page p: blocks whose colour grows left to right, top to bottom
// and with the page; one-pixel stripes in the top-right corner (any smoothing or a scale off by
// a pixel shows); a lone pixel of colour 9 at (1, 0); along the bottom 8 rows the page number in
// binary, bit k white in columns 16k to 16k + 15.
unsigned colour_at(int x, int y, frame_size size, int page) {
    if (x == 1 && y == 0) return 9;
    if (x >= size.width_px - 40 && y < 100) return (x + y) % 2 == 0 ? 7u : 0u;
    if (y >= size.height_px - 8) {
        const int bit = x / 16;
        return bit < 16 && ((static_cast<unsigned>(page) >> bit) & 1u) != 0 ? 15u : 0u;
    }
    return static_cast<unsigned>((x / 40 + 3 * (y / 50) + page) % 16 + 16) % 16;
}

bool write_ppm(const selk_frame& frame, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", frame.width_px, frame.height_px);
    for (int y = 0; y < frame.height_px; ++y) {
        for (int x = 0; x < frame.width_px; ++x) {
            std::fwrite(frame.palette[selk::frame_colour(frame, x, y)], 1, 3, file);
        }
    }
    return std::fclose(file) == 0;
}

const char* option_value(const char* argument, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 && argument[length] == '=' ? argument + length + 1
                                                                                : nullptr;
}

// "WxH,WxH,..." into sizes; false when any part is not of that form.
bool parse_sizes(const char* text, std::vector<frame_size>& sizes) {
    sizes.clear();
    while (*text != '\0') {
        int width = 0;
        int height = 0;
        int used = 0;
        if (std::sscanf(text, "%dx%d%n", &width, &height, &used) != 2 || width <= 0 || height <= 0)
            return false;
        sizes.push_back({width, height});
        text += used;
        if (*text == ',') ++text;
    }
    return !sizes.empty();
}

int write_expected(int argc, char** argv, const char* path) {
    std::vector<frame_size> sizes{{640, 400}};
    int page = 0;
    bool halved = false;
    for (int i = 2; i < argc; ++i) {
        if (const char* value = option_value(argv[i], "--page")) page = std::atoi(value);
        if (const char* value = option_value(argv[i], "--size")) {
            if (!parse_sizes(value, sizes)) return 2;
        }
        if (std::strcmp(argv[i], "--halved") == 0) halved = true;
    }
    const selk::test::test_frame built(
        sizes[0].width_px, sizes[0].height_px, [&](int x, int y) { return colour_at(x, y, sizes[0], page); },
        0);
    if (!halved) return write_ppm(built.frame, path) ? 0 : 1;
    selk::halved_frame half;
    return selk::halve_frame(built.frame, half) && write_ppm(half.frame, path) ? 0 : 1;
}

// The pages, one after another as the keys ask, each in its size; prints every key it gets.
class page_sequence {
public:
    explicit page_sequence(std::vector<frame_size> sizes) : sizes_(std::move(sizes)) {}

    const selk::shown_picture* first() { return draw(); }

    const selk::shown_picture* after_wait(const selk::key_wait_result& ended_by) {
        if (ended_by.end == selk::key_wait_end::closed) std::printf("closed\n");
        if (ended_by.end != selk::key_wait_end::key) return nullptr;
        std::printf("key %d\n", ended_by.key);
        std::fflush(stdout);
        if (ended_by.key == 'q') return nullptr;
        if (ended_by.key == SELK_KEY_RIGHT) ++page_;
        if (ended_by.key == SELK_KEY_LEFT) --page_;
        return draw();
    }

    std::string title(const selk::shown_picture&, bool) const {
        return "selk-window-pages page " + std::to_string(page_);
    }

private:
    const selk::shown_picture* draw() {
        const auto count = static_cast<int>(sizes_.size());
        const frame_size size = sizes_[static_cast<size_t>((page_ % count + count) % count)];
        const int page = page_;
        built_.emplace(
            size.width_px, size.height_px, [&](int x, int y) { return colour_at(x, y, size, page); }, 0);
        picture_.frame = built_->frame;
        return &picture_;
    }

    std::vector<frame_size> sizes_;
    int page_ = 0;
    std::optional<selk::test::test_frame> built_;
    selk::shown_picture picture_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: selk-window-pages MODULE [options] | --write-ppm=FILE [options]\n");
        return 2;
    }
    if (const char* path = option_value(argv[1], "--write-ppm")) return write_expected(argc, argv, path);
    // As the program does: its signals caught once, before the display opens; the pointer steps
    // as when browsing.
    selk::catch_ending_signals();
    selk_display_request request{"selk-window-pages", 0, nullptr, selk::ending_signal_link(), 1};
    std::vector<frame_size> sizes{{640, 400}};
    for (int i = 2; i < argc; ++i) {
        if (const char* value = option_value(argv[i], "--scale")) request.scale = std::atoi(value);
        if (const char* value = option_value(argv[i], "--sizes")) {
            if (!parse_sizes(value, sizes)) {
                std::fprintf(stderr, "harness: bad --sizes\n");
                return 2;
            }
        }
    }
    selk::active_display display;
    std::string error;
    if (!selk::open_display_module(selk::open_module_in_process, argv[1], request, display, error)) {
        std::fprintf(stderr, "harness: %s\n", error.c_str());
        return 2;
    }
    page_sequence pages(sizes);
    const selk::key_wait_result ended_by = selk::show_pictures(display, pages);
    const selk::active_display ended = display;
    selk::close_display(display);
    if (ended_by.end == selk::key_wait_end::signal) {
        std::printf("closed on signal %d\n", ended_by.signal_number);
        std::fflush(stdout);
        selk::end_by_signal(ended_by.signal_number);
    }
    if (ended.failed) {
        std::fprintf(stderr, "harness: %s\n", ended.failure.c_str());
        return 2;
    }
    return 0;
}
