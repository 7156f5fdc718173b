/*
 * Turns 56 rows of hexadecimal text into the Moon bitmap while compiling, so the program holds
 * finished bytes and parses nothing at run time. Each string goes through row(), which takes its
 * digits in pairs and has hex_digit() turn each into four pixels. The header must come first: its
 * extern declaration gives the constexpr array external linkage, which it would otherwise lack.
 */
#include "picture/moon_texture.h"

#include <string_view>

namespace selk {
namespace {

using texture_row = std::array<uint8_t, moon_row_bytes>;

// Expects 0-9 or capital A-F, with no test of its own: '7' gives 7 and 'F' gives 70 - 65 + 10 =
// 15.
consteval uint8_t hex_digit(char c) {
    return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
}

// One row written as 14 hexadecimal digits, byte 0 first, as the texture is printed.
consteval texture_row row(std::string_view hex) {
    // A throw reached during constant evaluation is a compile error, so a row of the wrong length
    // stops the build before the loop can index past its text.
    if (hex.size() != 2 * moon_row_bytes) throw "a texture row has 14 hexadecimal digits";
    texture_row bytes{};
    // In row 3, k = 3 takes characters 6 and 7, "35", giving 0x35 (00110101): of columns 24-31,
    // 26, 27, 29 and 31 are lit.
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(hex_digit(hex[2 * k]) << 4 | hex_digit(hex[2 * k + 1]));
    return bytes;
}

}  // namespace

// clang-format off
constexpr std::array<texture_row, moon_size> moon_texture{
    /*  0 */ row("00000008000000"),
    /*  1 */ row("000003FFF00000"),
    /*  2 */ row("00003FFFFE0000"),
    /*  3 */ row("0000FF35E78000"),
    /*  4 */ row("0003F3F0E3E000"),
    /*  5 */ row("000780E0C3F000"),
    /*  6 */ row("001FC0F003FC00"),
    /*  7 */ row("003F81E00BFE00"),
    /*  8 */ row("007FE3C018FF00"),
    /*  9 */ row("00FFFFF01FFF80"),
    /* 10 */ row("01FFFF39BFFF80"),
    /* 11 */ row("03FFFF47FFFFC0"),
    /* 12 */ row("03FFFE03FEFFE0"),
    /* 13 */ row("077FF807E0FFF0"),
    /* 14 */ row("077FF007E0FFF0"),
    /* 15 */ row("0FFFF80359FFF8"),
    /* 16 */ row("0FF1FC001FFFF8"),
    /* 17 */ row("1FF180001FFFFC"),
    /* 18 */ row("1FD300019FFFFC"),
    /* 19 */ row("3FF80001FFFFFE"),
    /* 20 */ row("3CF00001FFFFFE"),
    /* 21 */ row("3CF40105FFFFFE"),
    /* 22 */ row("3CFC09FFFFFFFE"),
    /* 23 */ row("7CFC03FBFFFFFF"),
    /* 24 */ row("7CFC037FFFFFFF"),
    /* 25 */ row("7CFC03BFFFFFFF"),
    /* 26 */ row("7CFF058FFFFFFF"),
    /* 27 */ row("7FFFB207FFFFFF"),
    /* 28 */ row("7EFC7E07FFFFFF"),
    /* 29 */ row("7CF9FE19FFFFFF"),
    /* 30 */ row("79FBDE3CFFBFFF"),
    /* 31 */ row("79EFDF186FFFFF"),
    /* 32 */ row("7DC0FF98FFCFFF"),
    /* 33 */ row("39007381F807FE"),
    /* 34 */ row("39C03300E007FE"),
    /* 35 */ row("3D800180C003FE"),
    /* 36 */ row("3F8021F00007FE"),
    /* 37 */ row("1FC001E01007FC"),
    /* 38 */ row("1FC001C0700FFC"),
    /* 39 */ row("0FC000F3004FF8"),
    /* 40 */ row("0FC000F2020FF8"),
    /* 41 */ row("07C0007E039FF0"),
    /* 42 */ row("07F000FC00CFF0"),
    /* 43 */ row("03F809E830CFE0"),
    /* 44 */ row("03FC40080007E0"),
    /* 45 */ row("01FE0000030FC0"),
    /* 46 */ row("00FFA1FE079F80"),
    /* 47 */ row("007FFFFE07FF00"),
    /* 48 */ row("003FFFBC07FE00"),
    /* 49 */ row("001FFF0007FC00"),
    /* 50 */ row("0007FE000FF000"),
    /* 51 */ row("0003FE000FE000"),
    /* 52 */ row("0000F8301F8000"),
    /* 53 */ row("00003C31FE0000"),
    /* 54 */ row("000007FFF00000"),
    /* 55 */ row("00000008000000"),
};
// clang-format on

}  // namespace selk
