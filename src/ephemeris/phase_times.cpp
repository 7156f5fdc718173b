// Each phase is its mean instant (a polynomial in the lunation number k) plus sums of sine terms
// in the mean anomalies of the Sun (M) and the Moon (M'), the Moon's argument of latitude (F)
// and the longitude of its ascending node (Omega), then fourteen small planetary terms. All
// angles are in degrees; every correction is in days.

#include "ephemeris/phase_times.h"

#include <array>
#include <cmath>

#include "ephemeris/turn_remainder.h"

namespace selk {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians_per_degree = pi / 180.0;
constexpr double mean_synodic_month = 29.530588861;  // days
constexpr double first_new_moon = 2451550.09766;     // JDE of the mean new Moon of k = 0
constexpr double lunations_per_century = 1236.85;

// amplitude * E^e_power * sin(sun * M + moon * M' + latitude * F + node * Omega); E corrects
// the terms in M for the decreasing eccentricity of the Earth's orbit.
struct periodic_term {
    double days;
    int8_t e_power;
    int8_t sun;       // multiple of M
    int8_t moon;      // multiple of M'
    int8_t latitude;  // multiple of F
    int8_t node;      // multiple of Omega
};

// clang-format off
constexpr std::array<periodic_term, 25> new_moon_terms{{
    //  days    E   M  M'   F  Om
    {-0.40720,  0,  0,  1,  0,  0},
    { 0.17241,  1,  1,  0,  0,  0},
    { 0.01608,  0,  0,  2,  0,  0},
    { 0.01039,  0,  0,  0,  2,  0},
    { 0.00739,  1, -1,  1,  0,  0},
    {-0.00514,  1,  1,  1,  0,  0},
    { 0.00208,  2,  2,  0,  0,  0},
    {-0.00111,  0,  0,  1, -2,  0},
    {-0.00057,  0,  0,  1,  2,  0},
    { 0.00056,  1,  1,  2,  0,  0},
    {-0.00042,  0,  0,  3,  0,  0},
    { 0.00042,  1,  1,  0,  2,  0},
    { 0.00038,  1,  1,  0, -2,  0},
    {-0.00024,  1, -1,  2,  0,  0},
    {-0.00017,  0,  0,  0,  0,  1},
    {-0.00007,  0,  2,  1,  0,  0},
    { 0.00004,  0,  0,  2, -2,  0},
    { 0.00004,  0,  3,  0,  0,  0},
    { 0.00003,  0,  1,  1, -2,  0},
    { 0.00003,  0,  0,  2,  2,  0},
    {-0.00003,  0,  1,  1,  2,  0},
    { 0.00003,  0, -1,  1,  2,  0},
    {-0.00002,  0, -1,  1, -2,  0},
    {-0.00002,  0,  1,  3,  0,  0},
    { 0.00002,  0,  0,  4,  0,  0},
}};

constexpr std::array<periodic_term, 25> full_moon_terms{{
    //  days    E   M  M'   F  Om
    {-0.40614,  0,  0,  1,  0,  0},
    { 0.17302,  1,  1,  0,  0,  0},
    { 0.01614,  0,  0,  2,  0,  0},
    { 0.01043,  0,  0,  0,  2,  0},
    { 0.00734,  1, -1,  1,  0,  0},
    {-0.00515,  1,  1,  1,  0,  0},
    { 0.00209,  2,  2,  0,  0,  0},
    {-0.00111,  0,  0,  1, -2,  0},
    {-0.00057,  0,  0,  1,  2,  0},
    { 0.00056,  1,  1,  2,  0,  0},
    {-0.00042,  0,  0,  3,  0,  0},
    { 0.00042,  1,  1,  0,  2,  0},
    { 0.00038,  1,  1,  0, -2,  0},
    {-0.00024,  1, -1,  2,  0,  0},
    {-0.00017,  0,  0,  0,  0,  1},
    {-0.00007,  0,  2,  1,  0,  0},
    { 0.00004,  0,  0,  2, -2,  0},
    { 0.00004,  0,  3,  0,  0,  0},
    { 0.00003,  0,  1,  1, -2,  0},
    { 0.00003,  0,  0,  2,  2,  0},
    {-0.00003,  0,  1,  1,  2,  0},
    { 0.00003,  0, -1,  1,  2,  0},
    {-0.00002,  0, -1,  1, -2,  0},
    {-0.00002,  0,  1,  3,  0,  0},
    { 0.00002,  0,  0,  4,  0,  0},
}};

constexpr std::array<periodic_term, 25> quarter_terms{{
    //  days    E   M  M'   F  Om
    {-0.62801,  0,  0,  1,  0,  0},
    { 0.17172,  1,  1,  0,  0,  0},
    {-0.01183,  1,  1,  1,  0,  0},
    { 0.00862,  0,  0,  2,  0,  0},
    { 0.00804,  0,  0,  0,  2,  0},
    { 0.00454,  1, -1,  1,  0,  0},
    { 0.00204,  2,  2,  0,  0,  0},
    {-0.00180,  0,  0,  1, -2,  0},
    {-0.00070,  0,  0,  1,  2,  0},
    {-0.00040,  0,  0,  3,  0,  0},
    {-0.00034,  1, -1,  2,  0,  0},
    { 0.00032,  1,  1,  0,  2,  0},
    { 0.00032,  1,  1,  0, -2,  0},
    {-0.00028,  2,  2,  1,  0,  0},
    { 0.00027,  1,  1,  2,  0,  0},
    {-0.00017,  0,  0,  0,  0,  1},
    {-0.00005,  0, -1,  1, -2,  0},
    { 0.00004,  0,  0,  2,  2,  0},
    {-0.00004,  0,  1,  1,  2,  0},
    { 0.00004,  0, -2,  1,  0,  0},
    { 0.00003,  0,  1,  1, -2,  0},
    { 0.00003,  0,  3,  0,  0,  0},
    { 0.00002,  0,  0,  2, -2,  0},
    { 0.00002,  0, -1,  1,  2,  0},
    {-0.00002,  0,  1,  3,  0,  0},
}};

// The quarters' further correction W, a sum of cosines: added at first quarter, taken away at
// last quarter.
constexpr std::array<periodic_term, 6> quarter_w_terms{{
    //  days    E   M  M'   F  Om
    { 0.00306,  0,  0,  0,  0,  0},
    {-0.00038,  1,  1,  0,  0,  0},
    { 0.00026,  0,  0,  1,  0,  0},
    {-0.00002,  0, -1,  1,  0,  0},
    { 0.00002,  0,  1,  1,  0,  0},
    { 0.00002,  0,  0,  0,  2,  0},
}};

// The planetary terms, the same for every phase: days * sin(at_k0 + per_lunation * k + t2 * T^2).
struct planetary_term {
    double at_k0;         // degrees
    double per_lunation;  // degrees
    double t2;            // degrees per century squared
    double days;
};

constexpr std::array<planetary_term, 14> planetary_terms{{
    //  at_k0  per_lunation        t2       days
    {299.77,     0.107408,  -0.009173,  0.000325},
    {251.88,     0.016321,   0.0,       0.000165},
    {251.83,    26.651886,   0.0,       0.000164},
    {349.42,    36.412478,   0.0,       0.000126},
    { 84.66,    18.206239,   0.0,       0.000110},
    {141.74,    53.303771,   0.0,       0.000062},
    {207.14,     2.453732,   0.0,       0.000060},
    {154.84,     7.306860,   0.0,       0.000056},
    { 34.52,    27.261239,   0.0,       0.000047},
    {207.19,     0.121824,   0.0,       0.000042},
    {291.34,     1.844379,   0.0,       0.000040},
    {161.72,    24.198154,   0.0,       0.000037},
    {239.56,    25.513099,   0.0,       0.000035},
    {331.55,     3.592518,   0.0,       0.000023},
}};
// clang-format on

double sin_degrees(double degrees) { return std::sin(turn_remainder(degrees) * radians_per_degree); }
double cos_degrees_of(double degrees) { return std::cos(turn_remainder(degrees) * radians_per_degree); }

// The mean elements at the phase k (a lunation number plus the phase's quarter), in degrees.
struct mean_elements {
    double e;         // eccentricity factor
    double sun;       // M
    double moon;      // M'
    double latitude;  // F
    double node;      // Omega
};

mean_elements elements_at(double k, double t) {
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    return {
        1.0 - 0.002516 * t - 0.0000074 * t2,
        2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3,
        201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4,
        160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4,
        124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3,
    };
}

double argument_of(const periodic_term& term, const mean_elements& at) {
    return term.sun * at.sun + term.moon * at.moon + term.latitude * at.latitude + term.node * at.node;
}

double e_factor(const periodic_term& term, const mean_elements& at) {
    return term.e_power == 0 ? 1.0 : term.e_power == 1 ? at.e : at.e * at.e;
}

template <std::size_t count>
double sum_of_sines(const std::array<periodic_term, count>& terms, const mean_elements& at) {
    double sum = 0.0;
    for (const periodic_term& term : terms)
        sum += term.days * e_factor(term, at) * sin_degrees(argument_of(term, at));
    return sum;
}

template <std::size_t count>
double sum_of_cosines(const std::array<periodic_term, count>& terms, const mean_elements& at) {
    double sum = 0.0;
    for (const periodic_term& term : terms)
        sum += term.days * e_factor(term, at) * cos_degrees_of(argument_of(term, at));
    return sum;
}

}  // namespace

std::string_view phase_name(lunar_phase phase) {
    switch (phase) {
        case lunar_phase::new_moon:
            return "new Moon";
        case lunar_phase::first_quarter:
            return "first quarter";
        case lunar_phase::full_moon:
            return "full Moon";
        case lunar_phase::last_quarter:
            return "last quarter";
    }
    return "";
}

double phase_instant_tt(int32_t lunation, lunar_phase phase) {
    const double k = lunation + static_cast<int>(phase) / 4.0;
    const double t = k / lunations_per_century;
    const double t2 = t * t;
    double jde =
        first_new_moon + mean_synodic_month * k + t2 * (0.00015437 + t * (-0.000000150 + t * 0.00000000073));

    const mean_elements at = elements_at(k, t);
    switch (phase) {
        case lunar_phase::new_moon:
            jde += sum_of_sines(new_moon_terms, at);
            break;
        case lunar_phase::full_moon:
            jde += sum_of_sines(full_moon_terms, at);
            break;
        case lunar_phase::first_quarter:
            jde += sum_of_sines(quarter_terms, at) + sum_of_cosines(quarter_w_terms, at);
            break;
        case lunar_phase::last_quarter:
            jde += sum_of_sines(quarter_terms, at) - sum_of_cosines(quarter_w_terms, at);
            break;
    }
    for (const planetary_term& term : planetary_terms)
        jde += term.days * sin_degrees(term.at_k0 + term.per_lunation * k + term.t2 * t2);
    return jde;
}

std::vector<phase_event> phases_between_tt(double jde_from, double jde_to) {
    std::vector<phase_event> events;
    if (!(jde_from < jde_to)) return events;
    // The corrections move a phase by well under a day from its mean instant: start a lunation
    // early and stop a lunation late.
    auto lunation = static_cast<int32_t>(std::floor((jde_from - first_new_moon) / mean_synodic_month)) - 1;
    for (;; ++lunation) {
        if (first_new_moon + mean_synodic_month * (lunation - 1) > jde_to) break;
        for (const lunar_phase phase : {lunar_phase::new_moon, lunar_phase::first_quarter,
                                        lunar_phase::full_moon, lunar_phase::last_quarter}) {
            const double jde = phase_instant_tt(lunation, phase);
            if (jde >= jde_from && jde < jde_to) events.push_back({lunation, phase, jde});
        }
    }
    return events;
}

}  // namespace selk
