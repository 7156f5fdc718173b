// The terminal display's parts that need no terminal: key decoding, the terminal's answers,
// the kitty and sixel images (decoded again and compared pixel for pixel), the frame's text
// found again from the font ROM's glyphs and placed on the grid, the end of a cut piece, and
// the bounds on absurd terminal sizes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "backends/terminal/output_piece.h"
#include "backends/terminal/pixel_protocols.h"
#include "backends/terminal/terminal_keys.h"
#include "backends/terminal/terminal_layout.h"
#include "backends/terminal/terminal_query.h"
#include "backends/terminal/text_overlay.h"
#include "frame/display.h"
#include "platform/font_rom.h"
#include "support/terminal_images.h"

namespace {

using namespace selk::terminal;

// decode_key looks at the front of the waiting bytes and returns one key with the number of bytes
// it takes up, so that whatever follows stays for the next call: ESC [ A x gives the up key with
// length 3 and leaves the x.
TEST(TerminalKeys, DecodesEachFormOfTheKeysTheProgramTellsApart) {
    struct row {
        std::string bytes;
        int key;
        size_t length;
    };
    // clang-format off
    const row rows[] = {
        {"x",          'x',                 1}, {"\x01",      1,                  1},
        {"\033[A",     SELK_KEY_UP,         3}, {"\033OB",    SELK_KEY_DOWN,      3},
        {"\033[C",     SELK_KEY_RIGHT,      3}, {"\033OD",    SELK_KEY_LEFT,      3},
        {"\033[1;5C",  SELK_KEY_RIGHT,      6}, {"\033[5~",   SELK_KEY_PAGE_UP,   4},
        {"\033[6~",    SELK_KEY_PAGE_DOWN,  4}, {"\033[H",    SELK_KEY_HOME,      3},
        {"\033[1~",    SELK_KEY_HOME,       4}, {"\033OH",    SELK_KEY_HOME,      3},
        {"\033[7~",    SELK_KEY_HOME,       4}, {"\033[F",    SELK_KEY_END,       3},
        {"\033[4~",    SELK_KEY_END,        4}, {"\033[8~",   SELK_KEY_END,       4},
        {"\033OF",     SELK_KEY_END,        3}, {"\033[15~",  SELK_KEY_OTHER,     5},
        {"\033[3~x",   SELK_KEY_OTHER,      4}, {"\033a",     SELK_KEY_OTHER,     2},
        {"\033\033[A", 27,                  1}, {"\xc3\xa9",  SELK_KEY_OTHER,     2},
        {"\x7f",       SELK_KEY_OTHER,      1}, {"\033[Ax",   SELK_KEY_UP,        3},
    };
    // clang-format on
    for (const row& r : rows) {
        // A complete sequence without a key code of its own still counts as one key,
        // SELK_KEY_OTHER, with its full length, so that its tail is not read as typed letters: ESC
        // [ 3 ~ takes 4 bytes, the UTF-8 pair C3 A9 takes 2. Two ESCs in a row are different: the
        // first is the Escape key alone, 27 with length 1, and the second is left to start the
        // next key.
        const auto key = decode_key(r.bytes, true);
        ASSERT_TRUE(key.has_value()) << r.bytes;
        EXPECT_EQ(key->key, r.key) << r.bytes;
        EXPECT_EQ(key->length, r.length) << r.bytes;
        EXPECT_FALSE(key->reply) << r.bytes;
    }
}

TEST(TerminalKeys, WaitsForTheRestOfASequenceAndThenTakesItWhole) {
    // Each start is the beginning of something longer; E3 81 is two bytes of a three-byte UTF-8
    // character. While more bytes may come (true), no key may be reported, or the rest would
    // arrive as separate keys.
    for (const std::string start : {"\033", "\033[", "\033[5", "\033O", "\xe3\x81"}) {
        EXPECT_FALSE(decode_key(start, true).has_value()) << start;
        // With false the fragment is taken as it stands: a lone ESC becomes the Escape key, the
        // others SELK_KEY_OTHER.
        const auto cut = decode_key(start, false);
        ASSERT_TRUE(cut.has_value()) << start;
        EXPECT_EQ(cut->length, start.size()) << start;  // nothing half-read is left behind
        EXPECT_EQ(cut->key, start == "\033" ? 27 : SELK_KEY_OTHER) << start;
    }
    // Empty input gives no key even when nothing more will come, unlike a cut sequence.
    EXPECT_FALSE(decode_key("", false).has_value());
}

TEST(TerminalKeys, MarksTheTerminalsLateAnswersAsNoKeys) {
    for (const std::string reply : {"\033[?62;4;22c", "\033[4;1000;1600t", "\033[?2;0;1000;1000S",
                                    "\033[12;40R", "\033_Gi=31;OK\033\\", "\033]11;rgb:0/0/0\a"}) {
        // The q behind the reply shows that the length ends exactly at the reply, so a key typed
        // after a late answer is not swallowed with it.
        const auto key = decode_key(reply + "q", true);
        ASSERT_TRUE(key.has_value()) << reply;
        EXPECT_TRUE(key->reply) << reply;
        EXPECT_EQ(key->length, reply.size()) << reply;
    }
}

TEST(TerminalAnswers, ReadsEachEmulatorsReplies) {
    // What one terminal's replies must be read as; 0 stands for a size that was not told.
    struct row {
        const char* name;
        std::string replies;
        bool sixel, kitty;
        int text_w, text_h, cell_w, cell_h, max_w, max_h;
        bool limit_answered;
    };
    // clang-format off
    const row rows[] = {
        {"xterm -ti vt340", "\033[?63;1;2;4;6;9;15;16;22;28c",                 true,  false, 0,    0,    0,  0,  0,     0,     false},
        {"kitty",           "\033_Gi=31;OK\033\\\033[4;1000;1600t\033[6;20;10t\033[?62;c",
                                                                                false, true,  1600, 1000, 10, 20, 0,     0,     false},
        {"foot",            "\033[?2;0;1694;1134S\033[?62;4;22c",              true,  false, 0,    0,    0,  0,  1694,  1134,  true},
        {"mlterm",          "\033[?1;3;0S\033[?63;1;2;3;4;6;7;15;18;22;29c",   true,  false, 0,    0,    0,  0,  0,     0,     true},
        {"konsole",         "\033_Gi=31;OK\033\\\033[?2;0;16384;16384S\033[?62;1;4c",
                                                                                true,  true,  0,    0,    0,  0,  16384, 16384, true},
        {"a key typed",     "x\033[A\033[?65;1c",                              false, false, 0,    0,    0,  0,  0,     0,     false},
    };
    // clang-format on
    for (const row& r : rows) {
        // One read must use up all the bytes, including the x and the up key typed in the last
        // row. The t replies give height before width (4;1000;1600 is 1600 wide), the S replies
        // width before height (2;0;1694;1134 is 1694 wide). Sixel support is the 4 among the
        // numbers of the c reply, which the kitty row and the last row lack.
        terminal_answers answers;
        EXPECT_EQ(read_answers(r.replies, answers), r.replies.size()) << r.name;
        EXPECT_TRUE(answers.answered) << r.name;
        EXPECT_EQ(answers.sixel, r.sixel) << r.name;
        EXPECT_EQ(answers.kitty, r.kitty) << r.name;
        EXPECT_EQ(answers.text_width_px, r.text_w) << r.name;
        EXPECT_EQ(answers.text_height_px, r.text_h) << r.name;
        EXPECT_EQ(answers.cell_width_px, r.cell_w) << r.name;
        EXPECT_EQ(answers.cell_height_px, r.cell_h) << r.name;
        EXPECT_EQ(answers.sixel_max_width_px, r.max_w) << r.name;
        EXPECT_EQ(answers.sixel_max_height_px, r.max_h) << r.name;
        // The mlterm row replies 1;3;0 with no size, so the limit counts as answered while both
        // maxima stay 0.
        EXPECT_EQ(answers.sixel_limit_answered, r.limit_answered) << r.name;
    }
}

TEST(TerminalAnswers, KeepsAReplyCutAtTheEndForItsRest) {
    const std::string replies = "\033_Gi=31;OK\033\\\033[?62;4;22c";
    // Tries every cut from 1 to 22 in the 23 bytes; a cut at 11, for one, falls between the ESC
    // and the backslash that end the kitty reply.
    for (size_t cut = 1; cut < replies.size(); ++cut) {
        terminal_answers answers;
        std::string input = replies.substr(0, cut);
        const size_t used = read_answers(input, answers);
        // The caller drops the bytes reported as used, keeps the rest and puts the new bytes
        // behind it. The same answers object goes into both reads, so the second must keep what
        // the first one found.
        input = input.substr(used) + replies.substr(cut);
        read_answers(input, answers);
        EXPECT_TRUE(answers.kitty) << "cut at " << cut;
        EXPECT_TRUE(answers.answered && answers.sixel) << "cut at " << cut;
    }
}

// An asymmetric 13 x 7 image of colour numbers: a flip, a swapped channel or a lost row shows.
std::vector<uint8_t> test_colours(int width, int height) {
    // The x * y term makes the step along a row 3 + y, so neighbouring rows are not shifted copies
    // of each other: row 0 begins 0, 3, 6 and row 1 begins 5, 9, 13.
    std::vector<uint8_t> colours(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colours[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>((x * 3 + y * 5 + x * y) % 16);
    return colours;
}

void test_palette(uint8_t (&palette)[16][3]) {
    // Red rises, green falls and blue jumps about, so exchanged channels show: colour 15 is 255,
    // 60, 27.
    for (unsigned c = 0; c < 16; ++c) {
        palette[c][0] = static_cast<uint8_t>(c * 17);
        palette[c][1] = static_cast<uint8_t>(255 - c * 13);
        palette[c][2] = static_cast<uint8_t>((c * 53) % 256);
    }
}

TEST(SixelImage, HoldsEveryPixelInItsColourAtEachSizeAndScale) {
    uint8_t palette[16][3];
    test_palette(palette);
    // A sixel band is six pixel rows high, so at scale 1 height 6 fills one band exactly, height 7
    // needs a second band for a single row, and height 400 ends in a band of four rows.
    for (const auto& [width, height] :
         {std::pair{13, 7}, std::pair{1, 1}, std::pair{13, 6}, std::pair{640, 400}}) {
        for (const int scale : {1, 2, 3}) {
            std::vector<uint8_t> scaled;
            scale_colours(test_colours(width, height), width, height, scale, scaled);
            const std::string name =
                std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(scale);
            selk::test::sixel_picture image;
            std::string error;
            ASSERT_TRUE(selk::test::read_sixel(sixel_image(scaled, width * scale, height * scale, palette),
                                               image, error))
                << name << ": " << error;
            ASSERT_EQ(image.width, width * scale) << name;
            ASSERT_EQ(image.height, height * scale) << name;
            // Compares register numbers, not colours, so colour c of the frame must be drawn with
            // register c. The loop below relies on this when it looks up palette[c].
            ASSERT_EQ(image.pixels, std::vector<int>(scaled.begin(), scaled.end())) << name;
            for (const auto& [c, rgb] : image.registers) {
                for (size_t k = 0; k < 3; ++k) {
                    // The percent a terminal turns back into the nearest 8-bit value.
                    const int back = selk::test::level_of_percent(rgb[k]);
                    // One percent is 2.55 levels, so a rounded percent cannot give back every
                    // 8-bit value: 17 is nearest to 7 percent, which is 17.85 levels. Two levels
                    // of difference are allowed for that.
                    EXPECT_LE(std::abs(back - palette[c][k]), 2) << name << " colour " << c;
                }
            }
        }
    }
}

TEST(KittyImage, SendsThePngInChunksOfAtMost4096Base64Bytes) {
    // Any bytes: the chunking neither reads nor changes them. 3,072 bytes are one whole chunk.
    for (const size_t size :
         {size_t{1}, size_t{2}, size_t{3071}, size_t{3072}, size_t{3073}, size_t{100000}}) {
        std::vector<uint8_t> png(size);
        // i * 7 alone repeats every 256 bytes, which would make all whole 3,072-byte chunks alike
        // and hide a swap. With i / 5 added, chunk 0 starts with byte 0 and chunk 1 with byte 102.
        for (size_t i = 0; i < png.size(); ++i) png[i] = static_cast<uint8_t>(i * 7 + i / 5);
        const std::vector<std::string> chunks = kitty_image(png);
        ASSERT_FALSE(chunks.empty());
        // The first chunk alone carries the image's keys; the later ones have only m, which is 1
        // while more chunks follow and 0 on the last.
        const std::string first = "\033_Ga=T,f=100,i=" + std::to_string(kitty_image_id) +
                                  ",p=" + std::to_string(kitty_placement_id) +
                                  ",q=2,C=1,m=" + (chunks.size() == 1 ? "0;" : "1;");
        EXPECT_EQ(chunks.front().rfind(first, 0), 0u) << size << " bytes";
        std::string payload;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const std::string& chunk = chunks[i];
            ASSERT_EQ(chunk.substr(chunk.size() - 2), "\033\\");
            // The search starts at 1 to skip the opening ESC, so the next ESC found must be the
            // one of the closing pair.
            ASSERT_EQ(chunk.find('\033', 1), chunk.size() - 2) << "one complete APC per chunk";
            if (i > 0) {
                ASSERT_EQ(chunk.rfind(i + 1 == chunks.size() ? "\033_Gm=0;" : "\033_Gm=1;", 0), 0u);
            }
            // Base64 has no semicolon, so the first one ends the keys and the data runs up to the
            // two closing bytes.
            const size_t data = chunk.find(';') + 1;
            const std::string base64 = chunk.substr(data, chunk.size() - 2 - data);
            EXPECT_LE(base64.size(), 4096u);
            if (i + 1 < chunks.size()) {
                // Whole groups of four keep padding out of the middle, so the joined payload
                // decodes as one base64 text.
                EXPECT_EQ(base64.size() % 4, 0u);
            }
            payload += base64;
        }
        EXPECT_EQ(selk::test::decode_base64(payload).value_or("(not base64)"),
                  std::string(png.begin(), png.end()))
            << size << " bytes";
        // The size divided by 3,072, rounded up: 3,072 bytes give 1 chunk, 3,073 give 2 and
        // 100,000 give 33.
        EXPECT_EQ(chunks.size(), (size + 3071) / 3072);
    }
}

// A frame's colour numbers with text drawn from the font ROM: half-width and JIS glyphs at a
// text cell, digits anywhere.
struct text_canvas {
    // The size of colours is written out again on the next line, so it must be changed together
    // with width and height.
    int width = 640, height = 400;
    std::vector<uint8_t> colours = std::vector<uint8_t>(640 * 400, 0);

    void glyph(int x, int y, std::span<const uint8_t> rows, int width_bytes, uint8_t colour,
               int first_row = 0, int last_row = 15) {
        // Each glyph row is width_bytes long with its leftmost pixel in the top bit: in a two-byte
        // row, b = 10 is bit 5 of the second byte. Only set bits are drawn, so what lies under the
        // blank parts stays. The glyph must lie within the canvas, since its position is used as
        // an index unchecked.
        for (int r = first_row; r <= last_row; ++r)
            for (int b = 0; b < width_bytes * 8; ++b)
                if ((rows[static_cast<size_t>(r * width_bytes + b / 8)] >> (7 - b % 8) & 1) != 0)
                    colours[static_cast<size_t>((y + r) * width + x + b)] = colour;
    }
    void text(int column, int row, const std::string& ascii, uint8_t colour) {
        // A text cell is 8 x 16 pixels, so column 29 starts at x 232. Each byte is taken as one
        // half-width character.
        for (size_t i = 0; i < ascii.size(); ++i)
            glyph((column + static_cast<int>(i)) * 8, row * 16,
                  selk::half_width_pattern(static_cast<uint8_t>(ascii[i])), 1, colour);
    }
    void kanji(int column, int row, uint16_t jis, uint8_t colour) {
        glyph(column * 8, row * 16, selk::jis_pattern(jis), 2, colour);
    }
    // A day number as the day cell draws it: rows 1-13 of each digit.
    void day(int x, int y, int number, uint8_t colour) {
        // The units digit stays at x + 8 whether or not there is a tens digit, so a number below
        // 10 leaves the left half blank. Numbers go up to 99.
        if (number >= 10)
            glyph(x, y, selk::half_width_pattern(static_cast<uint8_t>('0' + number / 10)), 1, colour, 1, 13);
        glyph(x + 8, y, selk::half_width_pattern(static_cast<uint8_t>('0' + number % 10)), 1, colour, 1, 13);
    }
};

// The frame's runs as the terminal takes them: the background around each measured in the
// picture (up to 8 pixels), runs that do not lie wholly on the frame left out.
TEST(FrameText, RunsComeWithTheBackgroundAroundThem) {
    text_canvas page;
    page.text(29, 0, "1993", 7);
    page.kanji(33, 0, 0x472F, 7);  // 年
    page.day(112, 157, 31, 7);
    // The pixel lies within the number's rows, 157 to 172, and leaves x 109 to 111 blank before
    // the run at 112, hence the left margin of 3 expected below.
    page.colours[static_cast<size_t>(160 * 640 + 108)] = 7;  // ink 4 pixels left of the day number
    const selk_text_run frame_runs[] = {
        {232, 0, 48, 16, 7, "1993年", 6, "1993/"}, {112, 157, 16, 16, 7, "31", 2, "31"},
        {630, 0, 16, 16, 7, "xx", 2, "xx"},  // past the right edge
        {-8, 20, 16, 16, 7, "yy", 2, "yy"},  // past the left edge
        {0, 392, 8, 16, 7, "z", 1, "z"},     // past the bottom
    };
    // The planes stay null, because the pixels to measure are handed over separately as
    // page.colours.
    selk_frame frame{};
    frame.width_px = page.width;
    frame.height_px = page.height;
    frame.text_runs = frame_runs;
    frame.text_run_count = 5;

    const std::vector<text_run> runs = runs_of_frame(frame, page.colours);
    // Only the first two runs fit: 630 + 16 passes 640, -8 is below 0 and 392 + 16 passes 400.
    // They are left out whole, not clipped.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].utf8, "1993年");
    EXPECT_EQ(runs[0].ascii, "1993/");
    EXPECT_EQ(runs[0].utf8_columns, 6);
    EXPECT_EQ(runs[0].margin_left_px, 8);
    EXPECT_EQ(runs[0].margin_right_px, 8);
    EXPECT_EQ(runs[0].margin_top_px, 0);  // the frame's edge
    EXPECT_EQ(runs[0].margin_bottom_px, 8);
    EXPECT_EQ(runs[1].x_px, 112);
    EXPECT_EQ(runs[1].y_px, 157);
    EXPECT_EQ(runs[1].margin_left_px, 3);
    EXPECT_EQ(runs[1].margin_right_px, 8);

    // The count is still 5 here, so a null list must mean no runs whatever the count says.
    frame.text_runs = nullptr;
    EXPECT_TRUE(runs_of_frame(frame, page.colours).empty());
}

TEST(PlaceText, PutsEachRunAtItsCellAndNeverMergesOrOverlapsRuns) {
    const std::vector<text_run> runs = {
        {232, 0, 48, 16, 7, "1993年", 6, "1993/", 8, 8, 0, 0},
        {304, 0, 24, 16, 7, "5月", 3, "5", 8, 8, 0, 0},
        {56, 16, 32, 16, 7, "日曜", 4, "Sun", 0, 0, 0, 0},
        {32, 36, 16, 16, 7, "12", 2, "12", 8, 0, 0, 0},
    };
    {
        // One cell a glyph cell: every run where the frame has it.
        const text_overlay overlay = place_text(runs, {0, 0, 80, 25}, 640, 400, 80, true);
        // Each cell covers 8 x 16 pixels of the picture, so x 232 is column 29 and x 304 column
        // 38. A y between two rows is rounded down here: 36 / 16 is row 2.
        ASSERT_EQ(overlay.texts.size(), 4u);
        EXPECT_EQ(overlay.texts[0].column, 29);
        EXPECT_EQ(overlay.texts[0].row, 0);
        EXPECT_EQ(overlay.texts[1].column, 38);
        EXPECT_EQ(overlay.texts[2].column, 7);
        EXPECT_EQ(overlay.texts[2].row, 1);
        EXPECT_EQ(overlay.texts[3].column, 4);
        EXPECT_EQ(overlay.texts[3].row, 2);
        ASSERT_EQ(overlay.cleared.size(), 4u);
        EXPECT_EQ(overlay.cleared[0].column, 28);  // with the blank cell beside it
        // Six columns of text and one blank cell for each 8-pixel margin, columns 28 to 35.
        EXPECT_EQ(overlay.cleared[0].columns, 8);
    }
    {
        // Cells of 16 px: the heading's runs would touch; the second moves right, a cell apart.
        const text_overlay overlay = place_text(runs, {0, 0, 40, 12}, 640, 400, 40, true);
        ASSERT_GE(overlay.texts.size(), 2u);
        // 232 / 16 is 14.5, so the heading starts at column 14 and, being still six columns wide,
        // ends before 20. The second run would start at 304 / 16 = 19, inside it, and so goes to
        // 21 with column 20 left blank.
        EXPECT_EQ(overlay.texts[0].column, 14);
        EXPECT_EQ(overlay.texts[1].column, 14 + 6 + 1);
        for (size_t i = 0; i < overlay.texts.size(); ++i)
            for (size_t j = i + 1; j < overlay.texts.size(); ++j) {
                const placed_text& a = overlay.texts[i];
                const placed_text& b = overlay.texts[j];
                if (a.row != b.row) continue;
                // size() counts bytes, and the heading is 7 bytes in UTF-8 but 6 columns wide, so
                // its width is given by hand.
                const int a_end = a.column + static_cast<int>(a.text == "1993年" ? 6 : a.text.size());
                EXPECT_TRUE(a_end < b.column || b.column + 1 < a.column) << a.text << " / " << b.text;
            }
    }
    {
        // Too narrow for the heading beside the weekday run on the same row: it is only cleared.
        const std::vector<text_run> crowded = {runs[0], {240, 0, 40, 16, 7, "1234", 4, "1234", 0, 0, 0, 0}};
        const text_overlay overlay = place_text(crowded, {0, 0, 10, 1}, 640, 400, 10, true);
        // Cells are 64 pixels wide, so 232 and 240 both fall in column 3. Both places are cleared
        // even if a run's words find no room, so no remains of the drawn glyphs are left there.
        EXPECT_EQ(overlay.cleared.size(), 2u);
        for (const placed_text& t : overlay.texts) EXPECT_LE(t.column + 6, 10);
    }
}

// A poster in a small pane: the heading (y 0) and the weekdays (y 16) fall on one terminal row,
// as do the numbers of two weeks. No terminal row may mix words of two rows of the picture.
TEST(PlaceText, NeverMixesTwoRowsOfThePictureOnOneTerminalRow) {
    const std::vector<text_run> runs = {
        {232, 0, 48, 16, 7, "1993年", 6, "1993/", 8, 8, 0, 0},
        {56, 16, 32, 16, 7, "日曜", 4, "Sun", 0, 0, 0, 0},
        {520, 36, 8, 16, 7, "1", 1, "1", 8, 8, 0, 0},
        {40, 96, 8, 16, 7, "2", 1, "2", 8, 8, 0, 0},
        {120, 96, 8, 16, 7, "3", 1, "3", 8, 8, 0, 0},
    };
    const text_overlay overlay = place_text(runs, {0, 0, 20, 6}, 1920, 1600, 20, true);
    // Six rows over a height of 1600 make each row about 266 pixels high, so y 0, 16, 36 and 96
    // all fall on row 0 and the runs compete for it. At least two texts must survive, or the loop
    // below would compare nothing.
    ASSERT_GE(overlay.texts.size(), 2u);
    for (const placed_text& a : overlay.texts)
        for (const placed_text& b : overlay.texts) {
            if (&a == &b || a.row != b.row) continue;
            const auto source_row = [&](const placed_text& t) {
                // A placed text does not carry its picture row, so it is found again by its words;
                // this works because the five texts differ. -1 means that the words belong to no
                // run.
                for (const text_run& r : runs)
                    if (r.utf8 == t.text) return r.y_px;
                return -1;
            };
            EXPECT_EQ(source_row(a), source_row(b)) << a.text << " and " << b.text << " on row " << a.row;
        }
}

TEST(CutPiece, EndsEachKindOfStringSoTheTerminalIsBackInItsGroundState) {
    const output_piece text{piece_kind::text, "\033[1;1Hab"};
    const output_piece apc{piece_kind::sequence, "\033_Gm=1;AAAA\033\\"};
    // Wrapping puts seven bytes, ESC P tmux;, in front and doubles the inner ESCs, so bytes 7 and
    // 8 are the first pair. The cut positions below count from there.
    const output_piece wrapped{piece_kind::tmux_sequence, wrap_for_tmux("\033_Gm=1;AAAA\033\\")};
    EXPECT_EQ(end_of_cut_piece(text, 3), "");
    // A sequence not yet begun, or sent whole, has nothing open and needs no ending.
    EXPECT_EQ(end_of_cut_piece(apc, 0), "");
    EXPECT_EQ(end_of_cut_piece(apc, apc.bytes.size()), "");
    EXPECT_EQ(end_of_cut_piece(apc, 5), "\033\\");
    // Cut inside tmux's own opening: the opening is completed and closed at once, with no inner
    // ending because no inner byte was sent.
    EXPECT_EQ(end_of_cut_piece(wrapped, 3), "mux;\033\\");
    // Three things in turn: the ESC that completes the pair, the inner string's ending with its
    // ESC doubled, and tmux's own ending. Without the first, the ESCs after it would pair up
    // wrongly.
    EXPECT_EQ(end_of_cut_piece(wrapped, 8), "\033\033\033\\\033\\");  // after the first ESC of a pair
    EXPECT_EQ(end_of_cut_piece(wrapped, 9), "\033\033\\\033\\");      // after the pair
    EXPECT_EQ(end_of_cut_piece(wrapped, 14), "\033\033\\\033\\");
}

TEST(TerminalLayout, AbsurdSizesGiveAPageAtASaneBound) {
    const terminal_size absurd{65535, 65535, 65535, 65535};
    const auto layout = choose_pixel_layout(absurd, 640, 400);
    ASSERT_TRUE(layout.has_value());
    // The cast comes before the large product: 65535 / 640 allows scale 102, where the pixel count
    // is about 2.66 thousand million, too large for a 32-bit int.
    EXPECT_LE(static_cast<long long>(640 * layout->scale) * 400 * layout->scale, largest_image_pixels);
    EXPECT_LE(640 * layout->scale, largest_image_side_px);
    const cell_area area = choose_symbol_area(absurd, 640, 400);
    EXPECT_LE(area.columns, largest_columns);
    EXPECT_LE(area.rows, largest_rows);
    // A limit on the image (xterm's largest sixel) caps the scale.
    const auto limited = choose_pixel_layout({200, 70, 2000, 1400}, 640, 400, 1000, 1000);
    // The terminal alone has room for scale 3, which is 1920 x 1200 pixels. Under the limit of
    // 1000 a side even scale 2, 1280 wide, is too large, so 1 remains.
    ASSERT_TRUE(limited.has_value());
    EXPECT_EQ(limited->scale, 1);
    // A limit of 600 is below the 640 pixels of scale 1, so there is no pixel layout at all, not a
    // reduced picture.
    EXPECT_FALSE(choose_pixel_layout({200, 70, 2000, 1400}, 640, 400, 600, 600).has_value());
}

}  // namespace
