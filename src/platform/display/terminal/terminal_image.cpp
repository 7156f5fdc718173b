/*
 * Turns an RGB frame into the bytes that show it in a terminal, as pixel graphics or as Unicode
 * block symbols. Detection yields a handle holding the chafa descriptions and the chosen colours;
 * drawing and erasing only read it. With pixel graphics and a usable layout, the frame is enlarged
 * on a black canvas and printed as one image; otherwise it is printed as separately placed rows of
 * symbols. Nothing here writes the image out: the strings go back to the caller. Inside tmux,
 * pixel sequences are wrapped to reach the outer terminal.
 */
#include "platform/display/terminal/terminal_image.h"

#include <chafa.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace selk::terminal {

// Owns one reference to each description that is not null. pixels differs from symbols exactly
// when pixel_info is set, so testing pixels is enough before pixel_info is used.
struct terminal_graphics {
    ChafaTermInfo* symbol_info = nullptr;  // the terminal the program writes to (tmux itself)
    ChafaTermInfo* pixel_info = nullptr;   // the terminal that shows pixels, or null
    graphics_kind pixels = graphics_kind::symbols;
    ChafaCanvasMode colours = CHAFA_CANVAS_MODE_FGBG;
    bool through_tmux = false;  // pixel sequences go in tmux's passthrough
};

void graphics_deleter::operator()(terminal_graphics* graphics) const {
    if (graphics->symbol_info != nullptr) {
        chafa_term_info_unref(graphics->symbol_info);
    }
    if (graphics->pixel_info != nullptr) {
        chafa_term_info_unref(graphics->pixel_info);
    }
    delete graphics;
}

namespace {

// The pixel graphics a terminal's sequences allow; kitty's is preferred as it keeps colours
// exactly, then sixel, then iTerm2's.
graphics_kind pixel_kind(ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
        return graphics_kind::kitty;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
        return graphics_kind::sixel;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
        return graphics_kind::iterm2;
    }
    return graphics_kind::symbols;
}

// The richest colour mode the terminal's sequences allow, for symbols.
ChafaCanvasMode colour_mode(ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
        // The 240-colour mode leaves out the first 16 palette entries, which users often redefine,
        // so the picture does not depend on their colour scheme.
        return CHAFA_CANVAS_MODE_INDEXED_240;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
        return CHAFA_CANVAS_MODE_INDEXED_16;
    }
    return CHAFA_CANVAS_MODE_FGBG;
}

// The first line tmux prints for a command (its own tmux, through $TMUX), or "" when it fails.
std::string ask_tmux(const char* command) {
    std::FILE* answer = popen(command, "r");
    if (answer == nullptr) {
        return {};
    }
    char line[256] = {};
    // Null here also covers a missing tmux: the shell then prints nothing on standard output. The
    // exit status is not looked at, and an answer longer than 255 characters is cut.
    const bool got = std::fgets(line, sizeof line, answer) != nullptr;
    // Comes before the early return so that the child process is reaped on both paths.
    pclose(answer);
    if (!got) {
        return {};
    }
    std::string text(line);
    // Without this the answer would be "on\n" and would not compare equal to "on".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The outer terminal's description when tmux passes graphics through to it, else null.
ChafaTermInfo* detect_outside_tmux(ChafaTermDb* db, gchar** environment) {
    const std::string passthrough = ask_tmux("tmux show -gv allow-passthrough 2>/dev/null");
    // An empty answer, from a failed command or a tmux that lacks the option, also ends here and
    // leaves the caller with symbols.
    if (passthrough != "on" && passthrough != "all") {
        return nullptr;
    }
    const std::string outer = ask_tmux("tmux display-message -p '#{client_termname}' 2>/dev/null");
    if (outer.empty()) {
        return nullptr;
    }
    // The changes go into a copy because the caller still uses and frees its own environment. Each
    // call may move the array, so its result is assigned back.
    gchar** outside = g_strdupv(environment);
    outside = g_environ_setenv(outside, "TERM", outer.c_str(), TRUE);
    // tmux sets these for the programs inside it. Left in, they would describe tmux again instead
    // of the terminal around it.
    outside = g_environ_unsetenv(outside, "TMUX");
    outside = g_environ_unsetenv(outside, "TERM_PROGRAM");
    ChafaTermInfo* info = chafa_term_db_detect(db, outside);
    g_strfreev(outside);
    if (pixel_kind(info) == graphics_kind::symbols) {
        chafa_term_info_unref(info);
        return nullptr;
    }
    return info;
}

// A cursor move to the 0-based cell (column, row).
std::string move_to(int column, int row) {
    // The sequence takes the row first and counts from 1: column 4, row 2 gives "\033[3;5H". Two
    // ints of at most 11 characters, 4 fixed characters and the terminator need 27 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "\033[%d;%dH", row + 1, column + 1);
    return text;
}

// Attributes are reset first, since many terminals fill a cleared screen with the current
// background colour.
constexpr std::string_view clear_screen = "\033[0m\033[H\033[2J";

// A chafa canvas configuration for the given cells, pixel graphics and colours.
ChafaCanvasConfig* make_config(cell_area area, ChafaPixelMode pixel_mode, ChafaCanvasMode colours) {
    // The caller owns the returned configuration and must unref it.
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, area.columns, area.rows);
    chafa_canvas_config_set_pixel_mode(config, pixel_mode);
    chafa_canvas_config_set_canvas_mode(config, colours);
    // Without dithering, equal pixels keep equal colours, so flat areas stay flat.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_fg_color(config, 0xffffff);
    chafa_canvas_config_set_bg_color(config, 0x000000);
    chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_REUSE_ATTRIBUTES);
    return config;
}

// The canvas printed for the terminal, or "" when chafa gives nothing.
std::string render(ChafaCanvasConfig* config, ChafaTermInfo* info, const uint8_t* rgb, int width_px,
                   int height_px) {
    ChafaCanvas* canvas = chafa_canvas_new(config);
    // The last argument is the distance between rows in bytes. Rows must be packed without
    // padding: 640 pixels take 1920 bytes.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb, width_px, height_px, width_px * 3);
    GString* printed = chafa_canvas_print(canvas, info);
    std::string bytes(printed->str, printed->len);
    // TRUE frees the characters too, which is why they are copied into the string first.
    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    return bytes;
}

// The image in Unicode symbols, each canvas row placed at its cell so nothing scrolls.
std::string draw_symbols(const terminal_graphics& graphics, std::span<const uint8_t> rgb, int width_px,
                         int height_px, terminal_size terminal) {
    const cell_area area = choose_symbol_area(terminal, width_px, height_px);
    ChafaCanvasConfig* config = make_config(area, CHAFA_PIXEL_MODE_SYMBOLS, graphics.colours);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    // Block elements only: box-drawing lines make the Moon's texture look like wiring.
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE |
                                              CHAFA_SYMBOL_TAG_SOLID));
    // A wide symbol would take two cells.
    chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);
    chafa_canvas_config_set_symbol_map(config, symbols);
    // The configuration keeps its own copy of the map, so this reference can go before rendering.
    chafa_symbol_map_unref(symbols);
    // The highest setting: the slowest but most thorough search for the best symbol in each cell.
    chafa_canvas_config_set_work_factor(config, 1.0f);
    const std::string printed = render(config, graphics.symbol_info, rgb.data(), width_px, height_px);
    chafa_canvas_config_unref(config);

    std::string bytes(clear_screen);
    std::string_view rest = printed;
    for (int row = 0; row < area.rows && !rest.empty(); ++row) {
        const size_t line_end = rest.find('\n');
        // An absolute move replaces chafa's newline, which would scroll the screen on its last
        // line and return to column 0 instead of area.column. The move leaves colours alone, so
        // attributes carried over from the previous row still hold.
        bytes += move_to(area.column, area.row + row);
        bytes += rest.substr(0, line_end);
        // The last row may have no newline. npos + 1 wraps to 0, so without the test the same text
        // would be taken again for the next row.
        rest = line_end == std::string_view::npos ? std::string_view{} : rest.substr(line_end + 1);
    }
    bytes += "\033[0m";
    return bytes;
}

// The image enlarged by a whole number and padded with black to the layout's canvas.
std::vector<uint8_t> scale_and_pad(std::span<const uint8_t> rgb, int width_px, int height_px,
                                   const pixel_layout& layout) {
    // The image sits at the canvas's top left, with padding on the right and below. The layout
    // must have room for it: width_px * scale and height_px * scale may not exceed the canvas
    // size.
    const auto canvas_width = static_cast<size_t>(layout.canvas_width_px);
    const auto scale = static_cast<size_t>(layout.scale);
    const auto width = static_cast<size_t>(width_px);
    std::vector<uint8_t> canvas(canvas_width * static_cast<size_t>(layout.canvas_height_px) * 3, 0);
    for (size_t y = 0; y < static_cast<size_t>(height_px) * scale; ++y) {
        // Integer division repeats source pixels: at scale 2, output rows 0 and 1 both read source
        // row 0, and rows 2 and 3 read row 1. Columns work the same way.
        const uint8_t* source_row = rgb.data() + (y / scale) * width * 3;
        uint8_t* row = canvas.data() + y * canvas_width * 3;
        for (size_t x = 0; x < width * scale; ++x) {
            std::memcpy(row + x * 3, source_row + (x / scale) * 3, 3);
        }
    }
    return canvas;
}

ChafaPixelMode chafa_pixel_mode(graphics_kind kind) {
    // There is no default label, so a compiler that checks enum switches can report a newly added
    // kind.
    switch (kind) {
        case graphics_kind::kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        case graphics_kind::sixel:
            return CHAFA_PIXEL_MODE_SIXELS;
        case graphics_kind::iterm2:
            return CHAFA_PIXEL_MODE_ITERM2;
        case graphics_kind::symbols:
            break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

}  // namespace

graphics_handle detect_graphics() {
    graphics_handle graphics(new terminal_graphics);
    // This database is shared by the whole process and is not released here.
    ChafaTermDb* db = chafa_term_db_get_default();
    gchar** environment = g_get_environ();
    graphics->symbol_info = chafa_term_db_detect(db, environment);
    graphics->colours = colour_mode(graphics->symbol_info);
    // Inside tmux, pixel graphics depend on the outer terminal alone. tmux's own description
    // serves symbols and colours, even when pixels go through.
    if (g_environ_getenv(environment, "TMUX") != nullptr) {
        graphics->pixel_info = detect_outside_tmux(db, environment);
        graphics->through_tmux = graphics->pixel_info != nullptr;
    } else if (pixel_kind(graphics->symbol_info) != graphics_kind::symbols) {
        // A separate object, so that the deleter can release both pointers without regard to how
        // they were filled.
        graphics->pixel_info = chafa_term_info_copy(graphics->symbol_info);
    }
    if (graphics->pixel_info != nullptr) {
        graphics->pixels = pixel_kind(graphics->pixel_info);
    }
    g_strfreev(environment);
    return graphics;
}

graphics_kind pixel_graphics(const terminal_graphics& graphics) { return graphics.pixels; }

std::string draw_image(const terminal_graphics& graphics, std::span<const uint8_t> rgb, int width_px,
                       int height_px, terminal_size terminal) {
    // No layout means symbols, whether the terminal lacks pixel graphics or choose_pixel_layout
    // finds none for this size.
    const std::optional<pixel_layout> layout = graphics.pixels == graphics_kind::symbols
                                                   ? std::nullopt
                                                   : choose_pixel_layout(terminal, width_px, height_px);
    if (!layout) {
        return draw_symbols(graphics, rgb, width_px, height_px, terminal);
    }
    const std::vector<uint8_t> canvas = scale_and_pad(rgb, width_px, height_px, *layout);
    // Pixel output uses full colour; graphics.colours applies to symbols only.
    ChafaCanvasConfig* config =
        make_config(layout->area, chafa_pixel_mode(graphics.pixels), CHAFA_CANVAS_MODE_TRUECOLOR);
    // Tells chafa how many pixels a cell covers, so that the area in cells and the canvas in
    // pixels describe the same size.
    chafa_canvas_config_set_cell_geometry(config, layout->cell_width_px, layout->cell_height_px);
    const std::string printed =
        render(config, graphics.pixel_info, canvas.data(), layout->canvas_width_px, layout->canvas_height_px);
    chafa_canvas_config_unref(config);

    std::string bytes(clear_screen);
    // Clearing the text leaves kitty images in place, so old ones are deleted before the new one
    // is drawn. The cursor move comes last because the image starts at the cursor.
    bytes += erase_images(graphics);
    bytes += move_to(layout->area.column, layout->area.row);
    // Only the image is wrapped. The clear and the move stay outside because tmux itself has to
    // carry them out.
    bytes += graphics.through_tmux ? wrap_for_tmux(printed) : printed;
    return bytes;
}

std::string erase_images(const terminal_graphics& graphics) {
    // Sixel and iTerm2 images go when the screen is cleared, so they need no sequence of their
    // own.
    if (graphics.pixels != graphics_kind::kitty) {
        return {};
    }
    constexpr std::string_view delete_all = "\033_Ga=d\033\\";
    return graphics.through_tmux ? wrap_for_tmux(delete_all) : std::string(delete_all);
}

}  // namespace selk::terminal
