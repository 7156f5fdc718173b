// Delta T as it was observed: a table of values at 1 January up to the present, the long-term
// model before it and after it.

#include <array>
#include <cmath>
#include <cstdint>

#include "calendar/delta_t.h"

namespace selk {
namespace {

// Seconds at 1 January of every second year 1620-1998: J. Meeus, Astronomical Algorithms, 2nd ed.,
// table 10.A (from the work of Stephenson and Morrison and the IERS).
constexpr int first_biennial_year = 1620;
// clang-format off
constexpr std::array<double, 190> biennial_seconds = {
    121,  112,  103,   95,   88,   82,   77,   72,   68,   63,   // 1620-1638
     60,   56,   53,   51,   48,   46,   44,   42,   40,   38,   // 1640-1658
     35,   33,   31,   29,   26,   24,   22,   20,   18,   16,   // 1660-1678
     14,   12,   11,   10,    9,    8,    7,    7,    7,    7,   // 1680-1698
      7,    7,    8,    8,    9,    9,    9,    9,    9,   10,   // 1700-1718
     10,   10,   10,   10,   10,   10,   10,   11,   11,   11,   // 1720-1738
     11,   11,   12,   12,   12,   12,   13,   13,   13,   14,   // 1740-1758
     14,   14,   14,   15,   15,   15,   15,   15,   16,   16,   // 1760-1778
     16,   16,   16,   16,   16,   16,   15,   15,   14,   13,   // 1780-1798
     13.1, 12.5, 12.2, 12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 11.9, // 1800-1818
     11.6, 11.0, 10.2,  9.2,  8.2,  7.1,  6.2,  5.6,  5.4,  5.3, // 1820-1838
      5.4,  5.6,  5.9,  6.2,  6.5,  6.8,  7.1,  7.3,  7.5,  7.6, // 1840-1858
      7.7,  7.3,  6.2,  5.2,  2.7,  1.4, -1.2, -2.8, -3.8, -4.8, // 1860-1878
     -5.5, -5.3, -5.6, -5.7, -5.9, -6.0, -6.3, -6.5, -6.2, -4.7, // 1880-1898
     -2.8, -0.1,  2.6,  5.3,  7.7, 10.4, 13.3, 16.0, 18.2, 20.2, // 1900-1918
     21.1, 22.4, 23.5, 23.8, 24.3, 24.0, 23.9, 23.9, 23.7, 24.0, // 1920-1938
     24.3, 25.3, 26.2, 27.3, 28.2, 29.1, 30.0, 30.7, 31.4, 32.2, // 1940-1958
     33.1, 34.0, 35.0, 36.5, 38.3, 40.2, 42.2, 44.5, 46.5, 48.5, // 1960-1978
     50.5, 52.2, 53.8, 54.9, 55.8, 56.9, 58.3, 60.0, 61.6, 63.0, // 1980-1998
};

// Seconds at 1 January of every year 2000-2026: the USNO's published values (deltat.data).
constexpr int first_annual_year = 2000;
constexpr std::array<double, 27> annual_seconds = {
    63.8285, 64.0908, 64.2998, 64.4734, 64.5736, 64.6876, 64.8452, 65.1464, 65.4573, 65.7768, // 2000-2009
    66.0699, 66.3246, 66.6030, 66.9069, 67.2810, 67.6439, 68.1024, 68.5927, 68.9676, 69.2202, // 2010-2019
    69.3612, 69.3594, 69.2945, 69.2039, 69.1752, 69.1377, 69.1099,                            // 2020-2026
};
// clang-format on

static_assert(first_biennial_year + 2 * (biennial_seconds.size() - 1) + 2 == first_annual_year);

// The tables as the program holds them: whole units above a base, a quarter of the size of the
// doubles (the page carries them), and every value read back the very double written above.
struct whole_units {
    double per_second;
    int base;

    constexpr double seconds(int units) const { return static_cast<double>(base + units) / per_second; }
};
constexpr whole_units biennial_units{10.0, 0};        // tenths of a second
constexpr whole_units annual_units{10000.0, 630000};  // ten-thousandths above 63 s

template <typename Whole, std::size_t n>
constexpr std::array<Whole, n> in_units(const std::array<double, n>& seconds, whole_units units) {
    std::array<Whole, n> wholes{};
    for (std::size_t k = 0; k < n; ++k) {
        const double scaled = seconds[k] * units.per_second - units.base;
        wholes[k] = static_cast<Whole>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    return wholes;
}

template <typename Whole, std::size_t n>
constexpr bool read_back_exactly(const std::array<Whole, n>& wholes, const std::array<double, n>& seconds,
                                 whole_units units) {
    for (std::size_t k = 0; k < n; ++k)
        if (units.seconds(wholes[k]) != seconds[k]) return false;
    return true;
}

constexpr auto biennial_tenths = in_units<int16_t>(biennial_seconds, biennial_units);
constexpr auto annual_above_base = in_units<uint16_t>(annual_seconds, annual_units);
static_assert(read_back_exactly(biennial_tenths, biennial_seconds, biennial_units));
static_assert(read_back_exactly(annual_above_base, annual_seconds, annual_units));

constexpr int last_table_year = first_annual_year + static_cast<int>(annual_seconds.size()) - 1;
constexpr double blend_in_years = 20.0;   // before the table: from the long-term model to its first value
constexpr double blend_out_end = 2150.0;  // after it: from its last value to the long-term model

// The table's values in time order, the biennial ones first: the year and the seconds of one.
struct table_node {
    double year;
    double seconds;
};

table_node node(std::size_t k) {
    if (k < biennial_tenths.size())
        return {first_biennial_year + 2.0 * static_cast<double>(k),
                biennial_units.seconds(biennial_tenths[k])};
    const std::size_t j = k - biennial_tenths.size();
    return {first_annual_year + static_cast<double>(j), annual_units.seconds(annual_above_base[j])};
}

// The last node at or before a year of first_biennial_year up to (not including) last_table_year.
std::size_t node_at_or_before(double year) {
    if (year < first_annual_year)
        return static_cast<std::size_t>(std::floor((year - first_biennial_year) / 2.0));
    return biennial_tenths.size() + static_cast<std::size_t>(std::floor(year - first_annual_year));
}

double blend(double from_value, double to_value, double weight) {
    return from_value + weight * (to_value - from_value);
}

}  // namespace

double observed_delta_t_seconds(double decimal_year) {
    const double y = decimal_year;
    if (std::isnan(y) || y < first_biennial_year - blend_in_years || y >= blend_out_end)
        return delta_t_seconds(y);
    if (y < first_biennial_year) {
        const double weight = (y - (first_biennial_year - blend_in_years)) / blend_in_years;
        return blend(delta_t_seconds(y), biennial_units.seconds(biennial_tenths.front()), weight);
    }
    if (y >= last_table_year) {
        const double weight = (y - last_table_year) / (blend_out_end - last_table_year);
        return blend(annual_units.seconds(annual_above_base.back()), delta_t_seconds(y), weight);
    }
    const std::size_t k = node_at_or_before(y);
    const table_node before = node(k);
    const table_node after = node(k + 1);
    return blend(before.seconds, after.seconds, (y - before.year) / (after.year - before.year));
}

}  // namespace selk
