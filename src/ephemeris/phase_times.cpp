// Each phase is its mean instant (a polynomial in the lunation number k) plus sums of sine terms
// in the mean anomalies of the Sun (M) and the Moon (M'), the Moon's argument of latitude (F)
// and the longitude of its ascending node (Omega), then fourteen small planetary terms. All
// angles are in degrees; every correction is in days.

#include "ephemeris/phase_times.h"

#include <array>
#include <cmath>

#include "ephemeris/turn_remainder.h"
#include "frame/computed_table.h"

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

// A term as the tables below write it: its amplitude in whole hundred-thousandths of a day (the
// five decimals of the printed tables). One division makes it the double the decimal would be
// read as (both numbers are exact, and the quotient is rounded once); the web page's tables so
// stay small (computed_table.h).
struct written_term {
    int32_t days_e5;
    int8_t e_power, sun, moon, latitude, node;
};

template <std::size_t count>
constexpr std::array<periodic_term, count> in_days(const std::array<written_term, count>& written) {
    std::array<periodic_term, count> terms{};
    for (std::size_t i = 0; i < count; ++i) {
        const written_term& w = written[i];
        terms[i] = {w.days_e5 / 1e5, w.e_power, w.sun, w.moon, w.latitude, w.node};
    }
    return terms;
}

// clang-format off
constexpr std::array<written_term, 25> written_new_moon_terms{{
    //  days_e5  E   M  M'   F  Om
    { -40720,  0,  0,  1,  0,  0},
    {  17241,  1,  1,  0,  0,  0},
    {   1608,  0,  0,  2,  0,  0},
    {   1039,  0,  0,  0,  2,  0},
    {    739,  1, -1,  1,  0,  0},
    {   -514,  1,  1,  1,  0,  0},
    {    208,  2,  2,  0,  0,  0},
    {   -111,  0,  0,  1, -2,  0},
    {    -57,  0,  0,  1,  2,  0},
    {     56,  1,  1,  2,  0,  0},
    {    -42,  0,  0,  3,  0,  0},
    {     42,  1,  1,  0,  2,  0},
    {     38,  1,  1,  0, -2,  0},
    {    -24,  1, -1,  2,  0,  0},
    {    -17,  0,  0,  0,  0,  1},
    {     -7,  0,  2,  1,  0,  0},
    {      4,  0,  0,  2, -2,  0},
    {      4,  0,  3,  0,  0,  0},
    {      3,  0,  1,  1, -2,  0},
    {      3,  0,  0,  2,  2,  0},
    {     -3,  0,  1,  1,  2,  0},
    {      3,  0, -1,  1,  2,  0},
    {     -2,  0, -1,  1, -2,  0},
    {     -2,  0,  1,  3,  0,  0},
    {      2,  0,  0,  4,  0,  0},
}};

constexpr std::array<written_term, 25> written_full_moon_terms{{
    //  days_e5  E   M  M'   F  Om
    { -40614,  0,  0,  1,  0,  0},
    {  17302,  1,  1,  0,  0,  0},
    {   1614,  0,  0,  2,  0,  0},
    {   1043,  0,  0,  0,  2,  0},
    {    734,  1, -1,  1,  0,  0},
    {   -515,  1,  1,  1,  0,  0},
    {    209,  2,  2,  0,  0,  0},
    {   -111,  0,  0,  1, -2,  0},
    {    -57,  0,  0,  1,  2,  0},
    {     56,  1,  1,  2,  0,  0},
    {    -42,  0,  0,  3,  0,  0},
    {     42,  1,  1,  0,  2,  0},
    {     38,  1,  1,  0, -2,  0},
    {    -24,  1, -1,  2,  0,  0},
    {    -17,  0,  0,  0,  0,  1},
    {     -7,  0,  2,  1,  0,  0},
    {      4,  0,  0,  2, -2,  0},
    {      4,  0,  3,  0,  0,  0},
    {      3,  0,  1,  1, -2,  0},
    {      3,  0,  0,  2,  2,  0},
    {     -3,  0,  1,  1,  2,  0},
    {      3,  0, -1,  1,  2,  0},
    {     -2,  0, -1,  1, -2,  0},
    {     -2,  0,  1,  3,  0,  0},
    {      2,  0,  0,  4,  0,  0},
}};

constexpr std::array<written_term, 25> written_quarter_terms{{
    //  days_e5  E   M  M'   F  Om
    { -62801,  0,  0,  1,  0,  0},
    {  17172,  1,  1,  0,  0,  0},
    {  -1183,  1,  1,  1,  0,  0},
    {    862,  0,  0,  2,  0,  0},
    {    804,  0,  0,  0,  2,  0},
    {    454,  1, -1,  1,  0,  0},
    {    204,  2,  2,  0,  0,  0},
    {   -180,  0,  0,  1, -2,  0},
    {    -70,  0,  0,  1,  2,  0},
    {    -40,  0,  0,  3,  0,  0},
    {    -34,  1, -1,  2,  0,  0},
    {     32,  1,  1,  0,  2,  0},
    {     32,  1,  1,  0, -2,  0},
    {    -28,  2,  2,  1,  0,  0},
    {     27,  1,  1,  2,  0,  0},
    {    -17,  0,  0,  0,  0,  1},
    {     -5,  0, -1,  1, -2,  0},
    {      4,  0,  0,  2,  2,  0},
    {     -4,  0,  1,  1,  2,  0},
    {      4,  0, -2,  1,  0,  0},
    {      3,  0,  1,  1, -2,  0},
    {      3,  0,  3,  0,  0,  0},
    {      2,  0,  0,  2, -2,  0},
    {      2,  0, -1,  1,  2,  0},
    {     -2,  0,  1,  3,  0,  0},
}};

// The quarters' further correction W, a sum of cosines: added at first quarter, taken away at
// last quarter.
constexpr std::array<written_term, 6> written_quarter_w_terms{{
    //  days_e5  E   M  M'   F  Om
    {    306,  0,  0,  0,  0,  0},
    {    -38,  1,  1,  0,  0,  0},
    {     26,  0,  0,  1,  0,  0},
    {     -2,  0, -1,  1,  0,  0},
    {      2,  0,  1,  1,  0,  0},
    {      2,  0,  0,  0,  2,  0},
}};

// The planetary terms, the same for every phase: days * sin(at_k0 + per_lunation * k + t2 * T^2).
struct planetary_term {
    double at_k0;         // degrees
    double per_lunation;  // degrees
    double t2;            // degrees per century squared
    double days;
};

// As the table below writes them: in hundredths of a degree, millionths of a degree and of a day.
struct written_planetary_term {
    int32_t at_k0_e2, per_lunation_e6, t2_e6, days_e6;
};

constexpr std::array<written_planetary_term, 14> written_planetary_terms{{
    // at_k0  per_lunation    t2  days
    { 29977,    107408,  -9173,  325},
    { 25188,     16321,      0,  165},
    { 25183,  26651886,      0,  164},
    { 34942,  36412478,      0,  126},
    {  8466,  18206239,      0,  110},
    { 14174,  53303771,      0,   62},
    { 20714,   2453732,      0,   60},
    { 15484,   7306860,      0,   56},
    {  3452,  27261239,      0,   47},
    { 20719,    121824,      0,   42},
    { 29134,   1844379,      0,   40},
    { 16172,  24198154,      0,   37},
    { 23956,  25513099,      0,   35},
    { 33155,   3592518,      0,   23},
}};
// clang-format on

constexpr auto make_planetary_terms() {
    std::array<planetary_term, written_planetary_terms.size()> terms{};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const written_planetary_term& w = written_planetary_terms[i];
        terms[i] = {w.at_k0_e2 / 1e2, w.per_lunation_e6 / 1e6, w.t2_e6 / 1e6, w.days_e6 / 1e6};
    }
    return terms;
}
constexpr auto make_new_moon_terms() { return in_days(written_new_moon_terms); }
constexpr auto make_full_moon_terms() { return in_days(written_full_moon_terms); }
constexpr auto make_quarter_terms() { return in_days(written_quarter_terms); }
constexpr auto make_quarter_w_terms() { return in_days(written_quarter_w_terms); }

constexpr const auto& new_moon_terms = computed_table<make_new_moon_terms>;
constexpr const auto& full_moon_terms = computed_table<make_full_moon_terms>;
constexpr const auto& quarter_terms = computed_table<make_quarter_terms>;
constexpr const auto& quarter_w_terms = computed_table<make_quarter_w_terms>;
constexpr const auto& planetary_terms = computed_table<make_planetary_terms>;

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
