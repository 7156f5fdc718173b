#include "backends/terminal/text_overlay.h"

#include <algorithm>

namespace selk::terminal {
namespace {

// An image of colour numbers, one byte a pixel.
struct colour_image {
    std::span<const uint8_t> colours;
    int width_px;
    int height_px;
};

// The pixel columns (or rows) of background next to the run, up to 8, outward from it.
void measure_margins(const colour_image& image, text_run& run) {
    const auto background = [&](int x, int y) {
        return image.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width_px) +
                             static_cast<std::size_t>(x)] == 0;
    };
    const auto column_clear = [&](int x) {
        for (int y = run.y_px; y < run.y_px + run.height_px; ++y)
            if (!background(x, y)) return false;
        return true;
    };
    const auto row_clear = [&](int y) {
        for (int x = run.x_px; x < run.x_px + run.width_px; ++x)
            if (!background(x, y)) return false;
        return true;
    };
    constexpr int most = 8;
    // Grows a margin while the next column (or row) out from the run, at first_outside + step *
    // margin, lies inside the image and is clear.
    const auto grow = [&](int& margin, int first_outside, int step, int limit, const auto& clear) {
        for (int at = first_outside + step * margin; margin < most && at >= 0 && at < limit && clear(at);
             at += step)
            ++margin;
    };
    grow(run.margin_left_px, run.x_px - 1, -1, image.width_px, column_clear);
    grow(run.margin_right_px, run.x_px + run.width_px, 1, image.width_px, column_clear);
    grow(run.margin_top_px, run.y_px - 1, -1, image.height_px, row_clear);
    grow(run.margin_bottom_px, run.y_px + run.height_px, 1, image.height_px, row_clear);
}

}  // namespace

std::vector<text_run> runs_of_frame(const selk_frame& frame, std::span<const uint8_t> colours) {
    std::vector<text_run> runs;
    const int width_px = frame.width_px;
    const int height_px = frame.height_px;
    if (frame.text_runs == nullptr || width_px <= 0 || height_px <= 0 ||
        colours.size() < static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px)) {
        return runs;
    }
    const colour_image image{colours, width_px, height_px};
    for (int i = 0; i < frame.text_run_count; ++i) {
        const selk_text_run& r = frame.text_runs[i];
        if (r.x_px < 0 || r.y_px < 0 || r.width_px <= 0 || r.height_px <= 0 ||
            r.x_px + r.width_px > width_px || r.y_px + r.height_px > height_px || r.utf8 == nullptr ||
            r.ascii == nullptr) {
            continue;
        }
        text_run run{r.x_px, r.y_px, r.width_px, r.height_px, r.colour, r.utf8, r.utf8_columns, r.ascii};
        measure_margins(image, run);
        runs.push_back(std::move(run));
    }
    return runs;
}

text_overlay place_text(const std::vector<text_run>& runs, cell_area area, int width_px, int height_px,
                        int terminal_columns, bool utf8) {
    text_overlay overlay;
    if (width_px <= 0 || height_px <= 0 || area.columns <= 0 || area.rows <= 0) return overlay;
    const auto to_column = [&](long long x) {
        return area.column + static_cast<int>(x * area.columns / width_px);
    };
    const auto to_row = [&](long long y) { return area.row + static_cast<int>(y * area.rows / height_px); };
    const auto to_column_end = [&](long long x) {
        return area.column + static_cast<int>((x * area.columns + width_px - 1) / width_px);
    };
    const auto to_row_end = [&](long long y) {
        return area.row + static_cast<int>((y * area.rows + height_px - 1) / height_px);
    };

    struct taken {
        int row, first, end, source_y;  // cells [first, end) of row, for the run at source_y
    };
    std::vector<taken> placed;
    // The first column at or after column where columns cells fit on row with a free cell on
    // either side, or -1. A terminal row holds the words of one row of the picture only: words of
    // rows that fall on one terminal row would mix (a heading among the weekdays, the numbers of
    // two weeks side by side), so the later ones go to a row of their own or are left out.
    const auto free_at = [&](int row, int column, int columns, int source_y) {
        for (const taken& t : placed)
            if (t.row == row && t.source_y != source_y) return -1;
        for (bool moved = true; moved;) {
            moved = false;
            for (const taken& t : placed) {
                if (t.row != row || column + columns + 1 <= t.first || t.end + 1 <= column) continue;
                column = t.end + 1;
                moved = true;
            }
        }
        return column + columns <= terminal_columns ? column : -1;
    };

    for (const text_run& run : runs) {
        const int first_column = to_column(run.x_px);
        const int end_column = std::max(first_column + 1, to_column_end(run.x_px + run.width_px));
        const int first_row = to_row(run.y_px);
        const int end_row = std::max(first_row + 1, to_row_end(run.y_px + run.height_px));
        // With the cells that lie wholly in the background around the run.
        const int clear_first_column = std::min(first_column, to_column_end(run.x_px - run.margin_left_px));
        const int clear_end_column =
            std::max(end_column, to_column(run.x_px + run.width_px + run.margin_right_px));
        const int clear_first_row = std::min(first_row, to_row_end(run.y_px - run.margin_top_px));
        const int clear_end_row = std::max(end_row, to_row(run.y_px + run.height_px + run.margin_bottom_px));
        overlay.cleared.push_back({clear_first_column, clear_first_row, clear_end_column - clear_first_column,
                                   clear_end_row - clear_first_row});

        const std::string& text = utf8 ? run.utf8 : run.ascii;
        const int columns = utf8 ? run.utf8_columns : static_cast<int>(run.ascii.size());
        if (columns == 0) continue;
        const int middle_row = to_row(run.y_px + run.height_px / 2);
        for (const int row : {middle_row, middle_row + 1, middle_row - 1}) {
            if (row < area.row || row >= area.row + area.rows) continue;
            const int column = free_at(row, first_column, columns, run.y_px);
            if (column < 0) continue;
            placed.push_back({row, column, column + columns, run.y_px});
            overlay.texts.push_back({column, row, text, run.colour});
            break;
        }
    }
    return overlay;
}

}  // namespace selk::terminal
