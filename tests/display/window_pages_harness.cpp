// A stand-in for the program browsing through pages: presents one synthetic frame after another
// through a display module, as the program's browsing does, and prints every key code it gets.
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
#include <string>
#include <vector>

#include "host/display.h"
#include "host/ending_signals.h"
#include "host/frame_halving.h"
#include "host/frame_pixels.h"
#include "host/module_loader.h"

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

struct synthetic_frame {
    std::vector<uint8_t> planes[4];
    selk_frame frame{};
};

void build_frame(synthetic_frame& built, frame_size size, int page) {
    const int stride = (size.width_px + 7) / 8;
    for (auto& plane : built.planes) plane.assign(static_cast<size_t>(stride * size.height_px), 0);
    for (int y = 0; y < size.height_px; ++y) {
        for (int x = 0; x < size.width_px; ++x) {
            const unsigned colour = colour_at(x, y, size, page);
            for (unsigned k = 0; k < 4; ++k) {
                if (((colour >> k) & 1u) != 0) {
                    built.planes[k][static_cast<size_t>(y * stride + x / 8)] |=
                        static_cast<uint8_t>(0x80u >> (x % 8));
                }
            }
        }
    }
    built.frame.width_px = size.width_px;
    built.frame.height_px = size.height_px;
    built.frame.stride_bytes = stride;
    for (size_t k = 0; k < 4; ++k) built.frame.planes[k] = built.planes[k].data();
    for (unsigned c = 0; c < 16; ++c) {
        built.frame.palette[c][0] = static_cast<uint8_t>(c * 17);
        built.frame.palette[c][1] = static_cast<uint8_t>(255 - c * 13);
        built.frame.palette[c][2] = static_cast<uint8_t>((c * 53) % 256);
    }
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
    synthetic_frame built;
    build_frame(built, sizes[0], page);
    if (!halved) return write_ppm(built.frame, path) ? 0 : 1;
    selk::halved_frame half;
    return selk::halve_frame(built.frame, half) && write_ppm(half.frame, path) ? 0 : 1;
}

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
    int page = 0;
    int signal_number = 0;
    bool failed = false;
    synthetic_frame built;
    for (bool more = true; more;) {
        const auto count = static_cast<int>(sizes.size());
        build_frame(built, sizes[static_cast<size_t>((page % count + count) % count)], page);
        const std::string title = "selk-window-pages page " + std::to_string(page);
        signal_number = ops->present(display, &built.frame, title.c_str(), reason, sizeof reason);
        if (signal_number != 0) {
            failed = signal_number < 0;
            break;
        }
        const selk_wait wait = ops->wait_for_key(display, reason, sizeof reason);
        switch (wait.kind) {
            case SELK_WAIT_KEY:
                std::printf("key %d\n", wait.key);
                std::fflush(stdout);
                if (wait.key == SELK_KEY_RIGHT) ++page;
                if (wait.key == SELK_KEY_LEFT) --page;
                if (wait.key == 'q') more = false;
                break;
            case SELK_WAIT_CLOSED:
                std::printf("closed\n");
                more = false;
                break;
            case SELK_WAIT_SIGNAL:
                signal_number = wait.signal_number;
                more = false;
                break;
            default:
                failed = true;
                more = false;
                break;
        }
    }
    ops->close(display);
    if (signal_number > 0) {
        std::printf("closed on signal %d\n", signal_number);
        std::fflush(stdout);
        selk::end_by_signal(signal_number);
    }
    if (failed) {
        std::fprintf(stderr, "harness: %s\n", reason);
        return 2;
    }
    return 0;
}
