// The display modules' arithmetic (window scale, terminal layout, tmux wrapping) and the loader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "backends/module_loader.h"
#include "backends/png/png_display.h"
#include "backends/terminal/terminal_layout.h"
#include "backends/window/window_scale.h"

namespace {

using selk::terminal::cell_area;
using selk::terminal::terminal_size;

TEST(WindowScale, PlacesTheFrameCentredAtTheLargestWholeScale) {
    struct row {
        int window_w, window_h;
        int scale, x, y;
    };
    const row rows[] =
        {
            {640, 400, 1, 0, 0},       {1280, 800, 2, 0, 0},  {2000, 1000, 2, 360, 100},
            {1919, 1199, 2, 319, 199}, {1920, 1200, 3, 0, 0}, {700, 2000, 1, 30, 800},
            {300, 200, 1, 0, 0},  // smaller than the frame: scale 1 from the top-left corner
        };
    for (const row& r : rows) {
        const auto placed = selk::window::place_frame({r.window_w, r.window_h}, {640, 400});
        EXPECT_EQ(placed.scale, r.scale) << r.window_w << "x" << r.window_h;
        EXPECT_EQ(placed.x_px, r.x) << r.window_w << "x" << r.window_h;
        EXPECT_EQ(placed.y_px, r.y) << r.window_w << "x" << r.window_h;
    }
}

TEST(TerminalLayout, PixelLayoutIsTheLargestWholeScaleThatFitsAboveTheLastRow) {
    struct row {
        terminal_size terminal;
        int scale;  // 0: no pixel layout
        cell_area area;
        int cell_w, cell_h;
    };
    const row rows[] = {
        {{160, 50, 1600, 1000}, 2, {16, 4, 128, 40}, 10, 20},
        {{200, 60, 1800, 1020}, 2, {28, 5, 143, 48}, 9, 17},  // cells that do not divide 640
        {{250, 80, 2000, 1600}, 3, {5, 9, 240, 60}, 8, 20},
        {{80, 25, 640, 400}, 0, {}, 0, 0},  // fits only with the last row
        {{80, 24, 640, 384}, 0, {}, 0, 0},  // too small at scale 1
        {{160, 50, 0, 0}, 0, {}, 0, 0},     // pixel size unknown
        {{0, 0, 0, 0}, 0, {}, 0, 0},
    };
    for (const row& r : rows) {
        const auto layout = selk::terminal::choose_pixel_layout(r.terminal, 640, 400);
        const std::string name = std::to_string(r.terminal.columns) + "x" + std::to_string(r.terminal.rows) +
                                 " cells, " + std::to_string(r.terminal.width_px) + "x" +
                                 std::to_string(r.terminal.height_px) + " px";
        if (r.scale == 0) {
            EXPECT_FALSE(layout.has_value()) << name;
            continue;
        }
        ASSERT_TRUE(layout.has_value()) << name;
        EXPECT_EQ(layout->scale, r.scale) << name;
        EXPECT_EQ(layout->cell_width_px, r.cell_w) << name;
        EXPECT_EQ(layout->cell_height_px, r.cell_h) << name;
        EXPECT_EQ(layout->area.column, r.area.column) << name;
        EXPECT_EQ(layout->area.row, r.area.row) << name;
        EXPECT_EQ(layout->area.columns, r.area.columns) << name;
        EXPECT_EQ(layout->area.rows, r.area.rows) << name;
        // The canvas is whole cells holding the scaled screen with less than a cell to spare.
        EXPECT_EQ(layout->canvas_width_px, layout->area.columns * r.cell_w) << name;
        EXPECT_EQ(layout->canvas_height_px, layout->area.rows * r.cell_h) << name;
        EXPECT_GE(layout->canvas_width_px, 640 * r.scale) << name;
        EXPECT_LT(layout->canvas_width_px - 640 * r.scale, r.cell_w) << name;
        EXPECT_GE(layout->canvas_height_px, 400 * r.scale) << name;
        EXPECT_LT(layout->canvas_height_px - 400 * r.scale, r.cell_h) << name;
        EXPECT_LE(layout->area.row + layout->area.rows, r.terminal.rows - 1) << name;
    }
}

TEST(TerminalLayout, SymbolAreaKeepsTheScreenAspectWithinTheGrid) {
    struct row {
        terminal_size terminal;
        cell_area area;
    };
    const row rows[] = {
        {{160, 50, 0, 0}, {0, 0, 160, 50}},          // 1:2 cells: exactly the width
        {{80, 24, 0, 0}, {1, 0, 77, 24}},            // limited by the rows
        {{200, 40, 2000, 800}, {36, 0, 128, 40}},    // 10 x 20 px cells from the pixel size
        {{100, 100, 1000, 1000}, {0, 18, 100, 63}},  // square cells: full width, 62.5 rows
        {{1, 1, 0, 0}, {0, 0, 1, 1}},
        {{0, 0, 0, 0}, {0, 0, 1, 1}},  // nonsense size: still one cell
    };
    for (const row& r : rows) {
        const cell_area area = selk::terminal::choose_symbol_area(r.terminal, 640, 400);
        const std::string name = std::to_string(r.terminal.columns) + "x" + std::to_string(r.terminal.rows);
        EXPECT_EQ(area.column, r.area.column) << name;
        EXPECT_EQ(area.row, r.area.row) << name;
        EXPECT_EQ(area.columns, r.area.columns) << name;
        EXPECT_EQ(area.rows, r.area.rows) << name;
    }
}

// The bytes tmux passes on for wrapped text: the payloads with doubled ESCs undone.
std::optional<std::string> unwrap_tmux(const std::string& wrapped, size_t& pieces) {
    const std::string begin = "\033Ptmux;";
    std::string out;
    pieces = 0;
    size_t at = 0;
    while (at < wrapped.size()) {
        if (wrapped.compare(at, begin.size(), begin) != 0) {
            return std::nullopt;
        }
        at += begin.size();
        ++pieces;
        for (;;) {
            if (at + 1 >= wrapped.size() || wrapped[at] != '\033') {
                if (at >= wrapped.size()) {
                    return std::nullopt;
                }
                out += wrapped[at++];
                continue;
            }
            if (wrapped[at + 1] == '\033') {
                out += '\033';
                at += 2;
                continue;
            }
            if (wrapped[at + 1] != '\\') {
                return std::nullopt;  // a lone ESC would end tmux's passthrough early
            }
            at += 2;
            break;
        }
    }
    return out;
}

TEST(TmuxPassthrough, WrapsTheWholeSequenceOnceAndDoublesEscapes) {
    EXPECT_EQ(selk::terminal::wrap_for_tmux("a\033b"), "\033Ptmux;a\033\033b\033\\");
    EXPECT_EQ(selk::terminal::wrap_for_tmux(""), "");

    // Longer than one of tmux's 4096-byte pieces: still one passthrough, or tmux would write
    // its own bytes inside the sequence.
    std::string sixel = "\033Pq\"1;1;4;2#0;2;0;0;0#0";
    sixel.append(10000, '~');
    sixel += "\033\\\033[1;1H\033\033";
    size_t pieces = 0;
    const auto unwrapped = unwrap_tmux(selk::terminal::wrap_for_tmux(sixel), pieces);
    ASSERT_TRUE(unwrapped.has_value());
    EXPECT_EQ(*unwrapped, sixel);
    EXPECT_EQ(pieces, 1u);
}

// True when the module file was built beside this test program.
bool module_built(const std::string& name) {
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) {
        return false;
    }
    std::string path(exe, static_cast<size_t>(length));
    path = path.substr(0, path.rfind('/')) + "/modules/selk-" + name + ".so";
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

TEST(ModuleLoader, LoadsEachBuiltModuleOnceWithItsOwnName) {
    for (const std::string name : {"window", "terminal"}) {
        if (!module_built(name)) {
            std::printf("selk-%s.so is not built; not loaded\n", name.c_str());
            continue;
        }
        std::string error;
        const selk_display_ops* ops = selk::open_module_in_process(name, error);
        ASSERT_NE(ops, nullptr) << error;
        EXPECT_EQ(ops->abi_version, SELK_DISPLAY_ABI_VERSION);
        EXPECT_STREQ(ops->name, name.c_str());
        EXPECT_EQ(selk::open_module_in_process(name, error), ops);
    }
}

TEST(ModuleLoader, RefusesMissingForeignAndMisnamedModules) {
    struct row {
        const char* name;
        const char* error_part;
    };
    const row rows[] = {
        {"nosuch", "selk-nosuch.so"},
        {"oldabi", "another version of selk"},
        {"../modules/selk-window", "unknown display"},
        {"Window", "unknown display"},
        {"", "unknown display"},
    };
    for (const row& r : rows) {
        std::string error;
        EXPECT_EQ(selk::open_module_in_process(r.name, error), nullptr) << r.name;
        EXPECT_NE(error.find(r.error_part), std::string::npos) << r.name << ": " << error;
    }
}

}  // namespace

namespace {

// What stopped the PNG back end is said by its kind, never only in words: an unusable frame is
// "other", an output that cannot take the bytes "write failed" (the program ends with status 2
// for both, 1 only for a shortage of memory).
TEST(PngDisplay, FailuresCarryTheirKind) {
    const selk_display_ops* png = selk::png_display();
    char error[256] = "";
    const selk_display_request request{"selk", 1, "-", nullptr, 0};
    void* handle = png->open(&request, error, sizeof error);
    ASSERT_NE(handle, nullptr) << error;

    selk_frame empty{};
    int result = png->present(handle, &empty, "selk", error, sizeof error);
    ASSERT_LT(result, 0);
    EXPECT_EQ(selk_present_failure_kind(result), SELK_FAILURE_OTHER) << error;

    std::vector<uint8_t> plane(80 * 400, 0);
    selk_frame frame{};
    frame.width_px = 640;
    frame.height_px = 400;
    frame.stride_bytes = 80;
    for (auto& p : frame.planes) p = plane.data();
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    dup2(full, STDOUT_FILENO);
    result = png->present(handle, &frame, "selk", error, sizeof error);
    dup2(saved, STDOUT_FILENO);
    close(full);
    close(saved);
    ASSERT_LT(result, 0);
    EXPECT_EQ(selk_present_failure_kind(result), SELK_FAILURE_WRITE) << error;
    png->close(handle);
}

}  // namespace
