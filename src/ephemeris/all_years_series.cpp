// Mean elements with their higher powers of time, and the page's periodic terms on them.

#include "ephemeris/all_years_series.h"

#include <array>
#include <cstdint>

#include "ephemeris/series.h"

namespace selk {
namespace {

// c0 + c1 T + c2 T^2 + c3 T^3 + c4 T^4, degrees.
struct element_polynomial {
    std::array<double, 5> coefficients;

    double at(double t) const {
        double sum = coefficients[4];
        for (std::size_t k = coefficients.size() - 1; k-- > 0;) sum = sum * t + coefficients[k];
        return sum;
    }
};

// clang-format off
constexpr element_polynomial moon_mean_longitude{{218.3164477, 481267.88123421, -0.0015786,  1.0 / 538841,   -1.0 / 65194000}};
constexpr element_polynomial mean_elongation    {{297.8501921, 445267.1114034,  -0.0018819,  1.0 / 545868,   -1.0 / 113065000}};
constexpr element_polynomial sun_mean_anomaly   {{357.5291092,  35999.0502909,  -0.0001536,  1.0 / 24490000,  0.0}};
constexpr element_polynomial moon_mean_anomaly  {{134.9633964, 477198.8675055,   0.0087414,  1.0 / 69699,    -1.0 / 14712000}};
constexpr element_polynomial sun_mean_longitude {{280.46646,    36000.76983,     0.0003032,  0.0,             0.0}};
// clang-format on

// amplitude * sin(elongation * D + sun * M + moon * M'), degrees.
struct periodic_term {
    double amplitude;
    int8_t elongation;
    int8_t sun;
    int8_t moon;
};

// The page's own terms (series.cpp), written on the elements.
constexpr std::array<periodic_term, 2> sun_terms{{
    {1.9147, 0, 1, 0},  // equation of centre
    {0.02, 0, 2, 0},    // its second harmonic
}};

constexpr std::array<periodic_term, 4> moon_terms{{
    {6.2888, 0, 0, 1},  // equation of centre
    {1.274, 2, 0, -1},  // evection
    {0.6583, 2, 0, 0},  // variation
    {0.2136, 0, 0, 2},  // second harmonic of the equation of centre
}};

constexpr double quarter_turn = 90.0;

template <std::size_t count>
double sum_of_terms(const std::array<periodic_term, count>& terms, const mean_elements_of_date& at) {
    double sum = 0.0;
    for (const periodic_term& term : terms) {
        const double argument =
            term.elongation * at.elongation + term.sun * at.sun_anomaly + term.moon * at.moon_anomaly;
        sum += term.amplitude * cos_degrees(argument - quarter_turn);  // sin x = cos(x - 90)
    }
    return sum;
}

}  // namespace

mean_elements_of_date mean_elements_at(double t) {
    return {moon_mean_longitude.at(t), mean_elongation.at(t), sun_mean_anomaly.at(t), moon_mean_anomaly.at(t),
            sun_mean_longitude.at(t)};
}

double sun_longitude_all_years(const mean_elements_of_date& at) {
    return reduce_degrees(at.sun_longitude + sum_of_terms(sun_terms, at));
}

double moon_longitude_all_years(const mean_elements_of_date& at) {
    return reduce_degrees(at.moon_longitude + sum_of_terms(moon_terms, at));
}

double elongation_all_years(double t) {
    const mean_elements_of_date at = mean_elements_at(t);
    return reduce_degrees(moon_longitude_all_years(at) - sun_longitude_all_years(at));
}

}  // namespace selk
