// Delta T over the whole calendar: the page's own models where they hold, published long-term
// models before and after them, blended linearly over fifty and a hundred years where they meet.

#include "calendar/delta_t.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "calendar/time_argument.h"

namespace selk {
namespace {

// One piece of the Espenak-Meeus model: Delta T = sum of c_k u^k with u = (year - origin) / scale,
// for years from `from` up to the next piece's `from`.
struct delta_t_piece {
    double from;
    double origin;
    double scale;
    std::array<double, 8> coefficients;  // c_0 .. c_7
};

// Espenak and Meeus, Five Millennium Canon of Solar Eclipses (NASA/TP-2006-214141), up to 1860;
// the page's own models take over from there.
constexpr std::array<delta_t_piece, 5> espenak_meeus_pieces = {{
    {-500.0,
     0.0,
     100.0,
     {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521, 0.0}},
    {500.0,
     1000.0,
     100.0,
     {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073, 0.0}},
    {1600.0, 1600.0, 1.0, {120.0, -0.9808, -0.01532, 1.0 / 7129, 0.0, 0.0, 0.0, 0.0}},
    {1700.0, 1700.0, 1.0, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000, 0.0, 0.0, 0.0}},
    {1800.0,
     1800.0,
     1.0,
     {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875}},
}};

constexpr double parabola_first_year = 2150.0;  // and before the first piece
constexpr double lower_blend_first_year = 1800.0;
constexpr double upper_blend_end_year = 2150.0;

constexpr double j2000 = 2451545.0;            // JD where T is 0
constexpr double year_2000_start = 2451544.5;  // JD of 2000-01-01 0h, the decimal year 2000.0
constexpr double days_per_gregorian_year = 365.2425;
constexpr double own_polynomial_epoch = 2415020.0;  // JD
constexpr double days_per_julian_century = 36525.0;

// Morrison and Stephenson's long-term parabola, u in centuries from 1820.
double long_term_parabola(double year) {
    const double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

double espenak_meeus(double year) {
    if (year < espenak_meeus_pieces.front().from) return long_term_parabola(year);
    if (year >= parabola_first_year) return long_term_parabola(year);
    if (year >= own_models_end_year)  // 2050-2150: the parabola, bent down to meet 2050
        return long_term_parabola(year) - 0.5628 * (parabola_first_year - year);
    const delta_t_piece* piece = &espenak_meeus_pieces.front();
    for (const delta_t_piece& p : espenak_meeus_pieces)
        if (year >= p.from) piece = &p;
    const double u = (year - piece->origin) / piece->scale;
    double sum = 0.0;
    for (auto k = piece->coefficients.size(); k-- > 0;) sum = sum * u + piece->coefficients[k];
    return sum;
}

double julian_date_of_decimal_year(double year) {
    return year_2000_start + (year - 2000.0) * days_per_gregorian_year;
}

// The page's degree-12 polynomial, its argument in Julian centuries from JD 2415020.0.
double own_polynomial(double year) {
    const double t = (julian_date_of_decimal_year(year) - own_polynomial_epoch) / days_per_julian_century;
    return delta_t_polynomial_seconds(t);
}

// The linear law as a straight line through the value it holds at the end of each year: equal to
// the law's 2049 value at 2050.0, so the blend after it starts without a step.
double linear_law_line(double year) { return delta_t_linear_seconds(1990) + 0.8 * (year - 1991.0); }

double blend(double from_value, double to_value, double weight) {
    return from_value + weight * (to_value - from_value);
}

}  // namespace

double delta_t_seconds(double decimal_year) {
    const double y = decimal_year;
    if (y < lower_blend_first_year || y >= upper_blend_end_year || std::isnan(y)) return espenak_meeus(y);
    if (y < own_models_first_year) {
        const double weight = (y - lower_blend_first_year) / (own_models_first_year - lower_blend_first_year);
        return blend(espenak_meeus(y), own_polynomial(y), weight);
    }
    if (y >= own_models_end_year) {
        const double weight = (y - own_models_end_year) / (upper_blend_end_year - own_models_end_year);
        return blend(linear_law_line(y), espenak_meeus(y), weight);
    }
    if (y < 1976.0) return own_polynomial(y);
    return delta_t_linear_seconds(static_cast<int16_t>(std::floor(y)));
}

double decimal_year_of_julian_date(double julian_date) {
    return 2000.0 + (julian_date - year_2000_start) / days_per_gregorian_year;
}

double time_argument_all_years(astro_date date, astro_time time) {
    if (own_models_hold(date.year)) return time_argument(date, time);
    const double jd0 = julian_date_at_0h(date);
    const double ut_hours = static_cast<double>(time.second) / 3600.0 + time.minute / 60.0 + time.hour;
    const double delta_t = delta_t_seconds(decimal_year_of_julian_date(jd0 + ut_hours / 24.0));
    const double tt_days = (ut_hours + delta_t / 3600.0) / 24.0;
    return ((jd0 - j2000) + tt_days) / days_per_julian_century;
}

double time_argument_by(delta_t_model model, astro_date date, astro_time time) {
    return model == delta_t_model::long_term ? time_argument_all_years(date, time)
                                             : time_argument(date, time);
}

}  // namespace selk
