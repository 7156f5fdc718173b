#include "backends/terminal/terminal_image.h"

#include <chafa.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "backends/terminal/pixel_protocols.h"
#include "backends/terminal/text_overlay.h"
#include "backends/terminal/tmux_query.h"
#include "frame/frame_halving.h"
#include "frame/frame_pixels.h"
#include "output/png_encoder.h"

namespace selk::terminal {

struct terminal_graphics {
    ChafaTermInfo* symbol_info = nullptr;  // the terminal the program writes to (tmux itself)
    ChafaTermInfo* pixel_info = nullptr;   // for iTerm2's images: the terminal that shows them
    graphics_kind pixels = graphics_kind::symbols;
    ChafaCanvasMode colours = CHAFA_CANVAS_MODE_FGBG;
    bool through_tmux = false;   // pixel sequences go in tmux's passthrough
    bool utf8 = true;            // the locale's encoding; else ASCII symbols and text
    terminal_size answered{};    // the pixel size the terminal told when TIOCGWINSZ did not
    int sixel_max_width_px = 0;  // the largest sixel image, 0 when not told
    int sixel_max_height_px = 0;
};

void graphics_deleter::operator()(terminal_graphics* graphics) const {
    if (graphics->symbol_info != nullptr) chafa_term_info_unref(graphics->symbol_info);
    if (graphics->pixel_info != nullptr) chafa_term_info_unref(graphics->pixel_info);
    delete graphics;
}

namespace {

constexpr int tmux_answer_ms = 500;

// The pixel graphics a terminal's sequences allow; kitty's is preferred as it keeps colours
// exactly, then sixel, then iTerm2's.
graphics_kind pixel_kind(ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        return graphics_kind::kitty;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return graphics_kind::sixel;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) return graphics_kind::iterm2;
    return graphics_kind::symbols;
}

// The richest colour mode the terminal's sequences allow, for symbols.
ChafaCanvasMode colour_mode(ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        return CHAFA_CANVAS_MODE_INDEXED_240;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) return CHAFA_CANVAS_MODE_INDEXED_16;
    return CHAFA_CANVAS_MODE_FGBG;
}

// The colours tmux's client terminal has, from its feature list ("256,RGB,title,...").
std::optional<ChafaCanvasMode> colours_of_features(const std::string& features) {
    const auto has = [&](std::string_view feature) {
        std::size_t at = 0;
        while (at <= features.size()) {
            const std::size_t end = std::min(features.find(',', at), features.size());
            if (std::string_view(features).substr(at, end - at) == feature) return true;
            at = end + 1;
        }
        return false;
    };
    if (has("RGB")) return CHAFA_CANVAS_MODE_TRUECOLOR;
    if (has("256")) return CHAFA_CANVAS_MODE_INDEXED_240;
    return std::nullopt;
}

// chafa's description of a terminal with TERM set to term and no tmux around it.
ChafaTermInfo* detect_as(ChafaTermDb* db, gchar** environment, const std::string& term) {
    gchar** outside = g_strdupv(environment);
    outside = g_environ_setenv(outside, "TERM", term.c_str(), TRUE);
    outside = g_environ_unsetenv(outside, "TMUX");
    outside = g_environ_unsetenv(outside, "TERM_PROGRAM");
    ChafaTermInfo* info = chafa_term_db_detect(db, outside);
    g_strfreev(outside);
    return info;
}

// The pixel graphics of tmux's client terminal, by its name and type ("kitty", "foot(1.13)").
graphics_kind outer_pixels(ChafaTermInfo* outer, const tmux_answers& tmux) {
    const graphics_kind kind = outer != nullptr ? pixel_kind(outer) : graphics_kind::symbols;
    if (kind != graphics_kind::symbols) return kind;
    const std::string& type = tmux.client_type;
    if (type.starts_with("kitty") || type.starts_with("WezTerm")) return graphics_kind::kitty;
    if (type.starts_with("mlterm") || type.starts_with("foot") || type.starts_with("XTerm")) {
        return graphics_kind::sixel;
    }
    if (std::getenv("MLTERM") != nullptr) return graphics_kind::sixel;
    return graphics_kind::symbols;
}

void detect_in_tmux(terminal_graphics& graphics, ChafaTermDb* db, gchar** environment) {
    const tmux_answers tmux = ask_tmux(tmux_answer_ms);
    if (!tmux.answered) return;
    ChafaTermInfo* outer = tmux.client_term.empty() ? nullptr : detect_as(db, environment, tmux.client_term);
    if (const auto colours = colours_of_features(tmux.features)) {
        graphics.colours = *colours;
    } else if (outer != nullptr && colour_mode(outer) > graphics.colours) {
        graphics.colours = colour_mode(outer);
    }
    if (tmux.passthrough) {
        graphics.pixels = outer_pixels(outer, tmux);
        graphics.through_tmux = graphics.pixels != graphics_kind::symbols;
        if (graphics.pixels == graphics_kind::iterm2 && outer != nullptr)
            graphics.pixel_info = chafa_term_info_copy(outer);
    }
    if (outer != nullptr) chafa_term_info_unref(outer);
}

void detect_outside_tmux(terminal_graphics& graphics, terminal_session& session) {
    const terminal_size size = read_terminal_size(session);
    const terminal_answers answers = ask_terminal(session, size.width_px <= 0 || size.height_px <= 0);
    const graphics_kind from_environment = pixel_kind(graphics.symbol_info);
    if (answers.kitty) {
        graphics.pixels = graphics_kind::kitty;
    } else if (answers.sixel) {
        graphics.pixels = graphics_kind::sixel;
    } else if (!answers.answered || from_environment == graphics_kind::iterm2) {
        graphics.pixels = from_environment;  // a terminal that does not answer: as its name says
    }
    if (graphics.pixels == graphics_kind::iterm2)
        graphics.pixel_info = chafa_term_info_copy(graphics.symbol_info);
    graphics.sixel_max_width_px = answers.sixel_max_width_px;
    graphics.sixel_max_height_px = answers.sixel_max_height_px;
    if (answers.sixel && !answers.sixel_limit_answered) {
        graphics.sixel_max_width_px = unanswered_sixel_limit_px;
        graphics.sixel_max_height_px = unanswered_sixel_limit_px;
    }
    if (answers.text_width_px > 0 && answers.text_height_px > 0) {
        graphics.answered = {size.columns, size.rows, answers.text_width_px, answers.text_height_px};
    } else if (answers.cell_width_px > 0 && answers.cell_height_px > 0) {
        graphics.answered = {size.columns, size.rows, answers.cell_width_px * size.columns,
                             answers.cell_height_px * size.rows};
    }
}

// A cursor move to the 0-based cell (column, row).
std::string move_to(int column, int row) {
    char text[32];
    std::snprintf(text, sizeof text, "\033[%d;%dH", row + 1, column + 1);
    return text;
}

constexpr std::string_view clear_screen = "\033[0m\033[H\033[2J";

// The frame's colour numbers, one byte a pixel.
std::vector<uint8_t> colours_of(const selk_frame& frame) {
    const auto width = static_cast<std::size_t>(frame.width_px);
    std::vector<uint8_t> colours(width * static_cast<std::size_t>(frame.height_px));
    for (int y = 0; y < frame.height_px; ++y)
        frame_row_colours(frame, y, colours.data() + static_cast<std::size_t>(y) * width);
    return colours;
}

// Colour numbers (one byte a pixel, width_px a row) as 4-byte RGBA pixels in the frame's palette.
std::vector<uint8_t> rgba_of_colours(const std::vector<uint8_t>& colours, const selk_frame& frame) {
    std::vector<uint8_t> pixels(colours.size() * 4);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const uint8_t* rgb = frame.palette[colours[i] & 15u];
        pixels[4 * i] = rgb[0];
        pixels[4 * i + 1] = rgb[1];
        pixels[4 * i + 2] = rgb[2];
        pixels[4 * i + 3] = 255;
    }
    return pixels;
}

// The frame enlarged by scale as 4-byte RGBA pixels, rows of width * scale * 4 bytes.
std::vector<uint8_t> rgba_of(const selk_frame& frame, int scale, int canvas_width_px, int canvas_height_px) {
    const auto row_bytes = static_cast<std::size_t>(canvas_width_px) * 4;
    std::vector<uint8_t> pixels(row_bytes * static_cast<std::size_t>(canvas_height_px), 0);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!frame_to_pixels(frame, scale, pixel_format::rgba8, row_bytes, pixels.data())) throw std::bad_alloc();
    return pixels;
}

// A chafa canvas configuration for the given cells, pixel graphics and colours.
ChafaCanvasConfig* make_config(cell_area area, ChafaPixelMode pixel_mode, ChafaCanvasMode colours) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, area.columns, area.rows);
    chafa_canvas_config_set_pixel_mode(config, pixel_mode);
    chafa_canvas_config_set_canvas_mode(config, colours);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_fg_color(config, 0xffffff);
    chafa_canvas_config_set_bg_color(config, 0x000000);
    chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_REUSE_ATTRIBUTES);
    return config;
}

// The canvas printed for the terminal (rgba: 4 bytes a pixel, rows of width_px * 4 bytes, the
// layout chafa reads right whatever the width), or "" when chafa gives nothing.
std::string render(ChafaCanvasConfig* config, ChafaTermInfo* info, const std::vector<uint8_t>& rgba,
                   int width_px, int height_px) {
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width_px, height_px,
                                 width_px * 4);
    GString* printed = chafa_canvas_print(canvas, info);
    std::string bytes(printed->str, printed->len);
    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    return bytes;
}

// The SGR sequence for text of colour fg on bg in the terminal's colour mode.
std::string text_colours(ChafaCanvasMode mode, const uint8_t* fg, const uint8_t* bg) {
    char text[64];
    if (mode == CHAFA_CANVAS_MODE_TRUECOLOR) {
        std::snprintf(text, sizeof text, "\033[0;38;2;%u;%u;%u;48;2;%u;%u;%um", fg[0], fg[1], fg[2], bg[0],
                      bg[1], bg[2]);
        return text;
    }
    if (mode == CHAFA_CANVAS_MODE_INDEXED_240 || mode == CHAFA_CANVAS_MODE_INDEXED_256) {
        const auto cube = [](const uint8_t* c) {
            const auto level = [](uint8_t v) { return v < 48 ? 0u : v < 115 ? 1u : (v - 35u) / 40u; };
            return 16u + 36u * level(c[0]) + 6u * level(c[1]) + level(c[2]);
        };
        std::snprintf(text, sizeof text, "\033[0;38;5;%u;48;5;%um", cube(fg), cube(bg));
        return text;
    }
    const auto brightness = [](const uint8_t* c) { return unsigned{c[0]} + c[1] + c[2]; };
    if (mode == CHAFA_CANVAS_MODE_FGBG || mode == CHAFA_CANVAS_MODE_FGBG_BGFG) {
        return brightness(fg) >= brightness(bg) ? "\033[0m" : "\033[0;7m";
    }
    // The eight ANSI colours, bright when any channel is above the middle.
    const auto ansi = [](const uint8_t* c) {
        return (c[0] >= 128 ? 1u : 0u) | (c[1] >= 128 ? 2u : 0u) | (c[2] >= 128 ? 4u : 0u);
    };
    std::snprintf(text, sizeof text, "\033[0;%u;%um", 30 + ansi(fg), 40 + ansi(bg));
    return text;
}

// The image in symbols, each canvas row placed at its cell so nothing scrolls, and the text of
// the frame written over it as characters.
std::string draw_symbols(const terminal_graphics& graphics, const selk_frame& frame, terminal_size terminal,
                         bool clear) {
    const cell_area area = choose_symbol_area(terminal, frame.width_px, frame.height_px);
    ChafaCanvasConfig* config = make_config(area, CHAFA_PIXEL_MODE_SYMBOLS, graphics.colours);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    if (graphics.utf8) {
        // Block elements only: box-drawing lines make the Moon's texture look like wiring.
        chafa_symbol_map_add_by_tags(
            symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE |
                                                  CHAFA_SYMBOL_TAG_SOLID));
        chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);
    } else {
        chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_ASCII);
    }
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);
    chafa_canvas_config_set_work_factor(config, 1.0f);
    // The planes are decoded once: the symbols and the text's margins both read these colours.
    const std::vector<uint8_t> colours = colours_of(frame);
    const std::vector<uint8_t> rgba = rgba_of_colours(colours, frame);
    const std::string printed = render(config, graphics.symbol_info, rgba, frame.width_px, frame.height_px);
    chafa_canvas_config_unref(config);

    std::string bytes(clear ? clear_screen : std::string_view{});
    std::string_view rest = printed;
    for (int row = 0; row < area.rows && !rest.empty(); ++row) {
        const size_t line_end = rest.find('\n');
        bytes += move_to(area.column, area.row + row);
        bytes += rest.substr(0, line_end);
        rest = line_end == std::string_view::npos ? std::string_view{} : rest.substr(line_end + 1);
    }

    const text_overlay overlay = place_text(runs_of_frame(frame, colours), area, frame.width_px,
                                            frame.height_px, terminal.columns, graphics.utf8);
    const uint8_t* background = frame.palette[0];
    bytes += text_colours(graphics.colours, background, background);
    for (const cell_area& box : overlay.cleared) {
        for (int row = box.row; row < box.row + box.rows; ++row) {
            bytes += move_to(box.column, row);
            bytes.append(static_cast<std::size_t>(box.columns), ' ');
        }
    }
    for (const placed_text& text : overlay.texts) {
        bytes += text_colours(graphics.colours, frame.palette[text.colour & 15u], background);
        bytes += move_to(text.column, text.row);
        bytes += text.text;
    }
    bytes += "\033[0m";
    return bytes;
}

// The image's escape strings, each its own piece (in tmux's passthrough when it goes through
// tmux).
void add_sequence(std::vector<output_piece>& pieces, const terminal_graphics& graphics,
                  std::string sequence) {
    if (graphics.through_tmux) {
        pieces.push_back({piece_kind::tmux_sequence, wrap_for_tmux(sequence)});
    } else {
        pieces.push_back({piece_kind::sequence, std::move(sequence)});
    }
}

// The output that draws the frame with pixels by layout.
void draw_pixels(const terminal_graphics& graphics, const selk_frame& frame, const pixel_layout& layout,
                 std::vector<output_piece>& pieces) {
    const int width = frame.width_px * layout.scale;
    const int height = frame.height_px * layout.scale;
    switch (graphics.pixels) {
        case graphics_kind::kitty: {
            // The frame is one the program made, so the encoder fails only for want of memory.
            std::vector<uint8_t> png;
            std::string error;
            if (!encode_frame_png(frame, {layout.scale, {}}, png, error)) throw std::bad_alloc();
            for (std::string& chunk : kitty_image(png)) add_sequence(pieces, graphics, std::move(chunk));
            break;
        }
        case graphics_kind::sixel: {
            std::vector<uint8_t> scaled;
            scale_colours(colours_of(frame), frame.width_px, frame.height_px, layout.scale, scaled);
            add_sequence(pieces, graphics, sixel_image(scaled, width, height, frame.palette));
            break;
        }
        case graphics_kind::iterm2: {
            const std::vector<uint8_t> rgba =
                rgba_of(frame, layout.scale, layout.canvas_width_px, layout.canvas_height_px);
            ChafaCanvasConfig* config =
                make_config(layout.area, CHAFA_PIXEL_MODE_ITERM2, CHAFA_CANVAS_MODE_TRUECOLOR);
            chafa_canvas_config_set_cell_geometry(config, layout.cell_width_px, layout.cell_height_px);
            std::string printed =
                render(config, graphics.pixel_info, rgba, layout.canvas_width_px, layout.canvas_height_px);
            chafa_canvas_config_unref(config);
            add_sequence(pieces, graphics, std::move(printed));
            break;
        }
        case graphics_kind::symbols:
            break;
    }
}

// The terminal's size with the pixel size it answered when TIOCGWINSZ has none.
terminal_size with_pixels(const terminal_graphics& graphics, terminal_size terminal) {
    if ((terminal.width_px <= 0 || terminal.height_px <= 0) && graphics.answered.width_px > 0 &&
        graphics.answered.columns > 0) {
        // Cells keep their size when the window is resized: scale the answered size to the grid.
        const int cell_width = graphics.answered.width_px / graphics.answered.columns;
        const int cell_height = graphics.answered.height_px / std::max(1, graphics.answered.rows);
        terminal.width_px = cell_width * terminal.columns;
        terminal.height_px = cell_height * terminal.rows;
    }
    return sane_size(terminal);
}

}  // namespace

graphics_handle detect_graphics(terminal_session& session) {
    graphics_handle graphics(new terminal_graphics);
    graphics->utf8 = locale_is_utf8();
    ChafaTermDb* db = chafa_term_db_get_default();
    gchar** environment = g_get_environ();
    graphics->symbol_info = chafa_term_db_detect(db, environment);
    graphics->colours = colour_mode(graphics->symbol_info);
    if (g_environ_getenv(environment, "TMUX") != nullptr) {
        detect_in_tmux(*graphics, db, environment);
    } else {
        detect_outside_tmux(*graphics, session);
    }
    g_strfreev(environment);
    return graphics;
}

graphics_kind pixel_graphics(const terminal_graphics& graphics) { return graphics.pixels; }

std::vector<output_piece> draw_frame(const terminal_graphics& graphics, const selk_frame& frame,
                                     terminal_size reported, drawn_picture& previous) {
    const terminal_size terminal = with_pixels(graphics, reported);
    std::vector<output_piece> pieces;
    if (graphics.pixels != graphics_kind::symbols) {
        const int max_width = graphics.pixels == graphics_kind::sixel ? graphics.sixel_max_width_px : 0;
        const int max_height = graphics.pixels == graphics_kind::sixel ? graphics.sixel_max_height_px : 0;
        std::optional<pixel_layout> layout =
            choose_pixel_layout(terminal, frame.width_px, frame.height_px, max_width, max_height);
        halved_frame halved;
        const selk_frame* shown = &frame;
        if (!layout) {
            if (!halve_frame(frame, halved)) throw std::bad_alloc();
            shown = &halved.frame;
            layout = choose_pixel_layout(terminal, shown->width_px, shown->height_px, max_width, max_height);
        }
        if (layout) {
            const drawn_picture now{graphics.pixels, layout->area, layout->scale, true};
            // The same place and size: the new image replaces the old one where it is.
            const bool in_place =
                previous.drawn && previous.kind == now.kind && previous.scale == now.scale &&
                previous.area.column == now.area.column && previous.area.row == now.area.row &&
                previous.area.columns == now.area.columns && previous.area.rows == now.area.rows;
            std::string start = in_place ? std::string() : std::string(clear_screen);
            if (!in_place && previous.drawn && previous.kind == graphics_kind::kitty)
                start += erase_images(graphics, false);
            start += move_to(layout->area.column, layout->area.row);
            pieces.push_back({piece_kind::text, std::move(start)});
            draw_pixels(graphics, *shown, *layout, pieces);
            previous = now;
            return pieces;
        }
    }
    const cell_area area = choose_symbol_area(terminal, frame.width_px, frame.height_px);
    const bool in_place = previous.drawn && previous.kind == graphics_kind::symbols &&
                          previous.area.column == area.column && previous.area.row == area.row &&
                          previous.area.columns == area.columns && previous.area.rows == area.rows;
    std::string start;
    if (previous.drawn && previous.kind == graphics_kind::kitty) start = erase_images(graphics, false);
    pieces.push_back({piece_kind::text, start + draw_symbols(graphics, frame, terminal, !in_place)});
    previous = {graphics_kind::symbols, area, 0, true};
    return pieces;
}

std::string erase_images(const terminal_graphics& graphics, bool transfer_cut) {
    if (graphics.pixels != graphics_kind::kitty) return {};
    std::string bytes;
    // A transmission cut short waits for its last chunk: an empty one ends it (and fails it).
    const std::string end_transfer = "\033_Gm=0;\033\\";
    const std::string delete_image = kitty_delete();
    if (graphics.through_tmux) {
        if (transfer_cut) bytes += wrap_for_tmux(end_transfer);
        bytes += wrap_for_tmux(delete_image);
    } else {
        if (transfer_cut) bytes += end_transfer;
        bytes += delete_image;
    }
    return bytes;
}

}  // namespace selk::terminal
