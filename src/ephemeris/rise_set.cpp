// The search: the Moon's place is computed once a day (TT) and interpolated between (six-point
// Lagrange, under 1" against the series, written for each day as polynomials in the day's
// fraction); the height above the horizon is then sampled with steps no longer than the height
// can fall to zero in, given its rate now and the most its rate can change, so no crossing
// between two samples is missed; each sign change is then narrowed to a second by Newton's steps.
//
// The samples are one chain, each step waiting on the height at the last, so the time goes in
// the length of that chain more than in the instructions: the height at a sample is three short
// polynomials and one turn_of_degrees (unit_turn.h), each written for a short chain of dependent
// operations. Where the samples fall decides where the narrowing starts, and so the instant's
// last hundredths of a second: any other walk would move a printed minute now and then.

#include "ephemeris/rise_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "ephemeris/moon_horizon.h"
#include "ephemeris/moon_position.h"
#include "ephemeris/unit_turn.h"

namespace selk {
namespace {

constexpr double sidereal_degrees_per_day = 360.98564736629;
constexpr double second_in_days = 1.0 / 86400;
constexpr std::size_t interpolation_points = 6;
// The nodes a day between nodes n and n + 1 is interpolated on: n - 2 to n + 3.
constexpr std::size_t nodes_before = interpolation_points / 2 - 1;
// Nodes before the first day and after the last that six-point interpolation reaches.
constexpr int node_margin = interpolation_points / 2 + 1;

using day_polynomial = std::array<double, interpolation_points>;  // coefficients of s^0 .. s^5

// The six-point Lagrange interpolation written as powers of the fraction s of the day:
// power_weights[j][p] is the coefficient of s^p in the polynomial that is 1 at node j (the node
// n - 2 + j) and 0 at the other five.
constexpr auto power_weights = [] {
    std::array<day_polynomial, interpolation_points> table{};
    for (std::size_t j = 0; j < interpolation_points; ++j) {
        day_polynomial& p = table[j];
        p[0] = 1.0;
        double denominator = 1.0;
        for (std::size_t k = 0, degree = 0; k < interpolation_points; ++k) {
            if (k == j) continue;
            // Times (s - node k), whole numbers throughout.
            const double node = static_cast<double>(k) - static_cast<double>(nodes_before);
            for (std::size_t q = ++degree; q > 0; --q) p[q] = p[q - 1] - node * p[q];
            p[0] = -node * p[0];
            denominator *= static_cast<double>(j) - static_cast<double>(k);
        }
        for (double& c : p) c /= denominator;
    }
    return table;
}();

// In Estrin's order: pairs of terms first, a shorter chain of dependent steps than Horner's (the
// search is one long chain of steps, each waiting on the last).
double value_at(const day_polynomial& p, double s) {
    static_assert(interpolation_points == 6);
    const double s2 = s * s;
    return (p[0] + p[1] * s) + s2 * ((p[2] + p[3] * s) + s2 * (p[4] + p[5] * s));
}

// The height's parts over one day between two nodes: h = steady + turning cos(hour angle).
struct day_terms {
    day_polynomial steady;   // sin(latitude) sin(declination) - sin_horizon_altitude
    day_polynomial turning;  // cos(latitude) cos(declination)
    day_polynomial right_ascension_degrees;
};

// The height h is a difference of sines: h = sin(phi) sin(dec) + cos(phi) cos(dec) cos(H) - c.
// Its rate is taken as the Earth's turn under the Moon alone (H' about 6.1 radians a day); the
// Moon's motion in declination and the rest add at most rate_margin to it, and the rate changes
// by at most most_acceleration(latitude) a day.
constexpr double hour_angle_rate = 2 * 3.14159265358979323846 * (1.00273790935 - 1.0 / 27.32);
constexpr double rate_margin = 0.2;
double most_acceleration(const observer& o) { return 37.5 * o.cos_latitude + 1.5; }

// The longest step from a height f with the estimated rate that cannot reach zero:
// |f| - a d - m d^2 / 2 > 0, a the fastest approach to zero the rate allows. inverse_m is 1 / m
// (a product is quicker than a quotient on the search's chain of steps).
double safe_step(double f, double rate, double m, double inverse_m) {
    const double towards_zero = (f > 0.0 ? -rate : rate) + rate_margin;
    const double g = std::abs(f);
    return (-towards_zero + std::sqrt(towards_zero * towards_zero + 2 * m * g)) * inverse_m;
}

class moon_sky_search {
public:
    moon_sky_search(const geographic_place& place, double jd_ut_from, double jd_ut_to)
        : observer_(observer_at(place)) {
        const double jd_tt = terrestrial_time_of(jd_ut_from);
        tt_minus_ut_ = jd_tt - jd_ut_from;
        // Delta T drifts by up to a minute a year in the last millennia: taken as linear over the span.
        if (jd_ut_to > jd_ut_from)
            tt_drift_ = (terrestrial_time_of(jd_ut_to) - jd_ut_to - tt_minus_ut_) / (jd_ut_to - jd_ut_from);
        sidereal_at_from_ = apparent_sidereal_time_degrees(jd_ut_from, jd_tt) + observer_.longitude_degrees;
        from_ = jd_ut_from;
        first_node_ = std::floor(jd_tt) - node_margin;
        const auto count =
            static_cast<std::size_t>(std::ceil(jd_ut_to + tt_minus_ut_ + std::max(0.0, tt_drift_) * (jd_ut_to - jd_ut_from)) -
                                     first_node_) +
            node_margin + 1;
        nodes_.reserve(count);
        double previous_ra = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            horizon_terms terms = horizon_terms_of(observer_, moon_apparent_place(first_node_ + static_cast<double>(i)));
            // Right ascension made continuous, so that it interpolates across 0h.
            if (i > 0) terms.right_ascension_degrees += 360.0 * std::round((previous_ra - terms.right_ascension_degrees) / 360.0);
            previous_ra = terms.right_ascension_degrees;
            nodes_.push_back(terms);
        }
    }

    const observer& observer_here() const { return observer_; }

    // The height above the horizon (moon_horizon.h) at the UT instant, and its rate per day from
    // the turn of the Earth alone.
    double height_and_rate(double jd_ut, double& rate) {
        const double x = jd_ut + tt_minus_ut_ + tt_drift_ * (jd_ut - from_) - first_node_;
        const auto node = static_cast<std::size_t>(x);  // x > 0: its floor
        const double s = x - static_cast<double>(node);
        const day_terms& day = day_from(node);
        const double sidereal = sidereal_at_from_ + sidereal_degrees_per_day * (jd_ut - from_);
        const turn hour_angle = turn_of_degrees(sidereal - value_at(day.right_ascension_degrees, s));
        const double turning = value_at(day.turning, s);
        rate = -turning * hour_angle_rate * hour_angle.s;
        return value_at(day.steady, s) + turning * hour_angle.c;
    }

private:
    // The polynomials of the day from the node to the next, kept for the last day asked for: the
    // search moves forward, so each day is made about once.
    const day_terms& day_from(std::size_t node) {
        if (node == day_node_) return day_;
        day_ = {};
        day_node_ = node;
        for (std::size_t j = 0; j < interpolation_points; ++j) {
            const horizon_terms& n = nodes_[node - nodes_before + j];
            const double steady = observer_.sin_latitude * n.sin_declination - n.sin_horizon_altitude;
            const double turning = observer_.cos_latitude * n.cos_declination;
            for (std::size_t q = 0; q < interpolation_points; ++q) {
                const double w = power_weights[j][q];
                day_.steady[q] += w * steady;
                day_.turning[q] += w * turning;
                day_.right_ascension_degrees[q] += w * n.right_ascension_degrees;
            }
        }
        return day_;
    }

    observer observer_;
    double tt_minus_ut_ = 0.0;  // TT - UT at from_, days
    double tt_drift_ = 0.0;     // its change per day
    double sidereal_at_from_ = 0.0;  // local apparent sidereal time at from_, degrees
    double from_ = 0.0;
    double first_node_ = 0.0;  // TT Julian date of nodes_[0]
    std::vector<horizon_terms> nodes_;  // a day apart
    std::size_t day_node_ = 0;  // the node day_ starts at; 0 before the first (no day starts there)
    day_terms day_;
};

// The crossing in [a, b], where the height changes sign: Newton's steps on the estimated rate
// (the rate leaves out only the Moon's own motion, a few hundredths of it, so each step gains
// more than a digit), kept inside the bracket, falling back to the secant of the bracket.
double crossing_between(moon_sky_search& sky, double a, double fa, double b, double fb) {
    const auto secant = [&] { return (a * fb - b * fa) / (fb - fa); };
    double x = secant();
    for (int i = 0; i < 30; ++i) {
        double rate = 0.0;
        const double fx = sky.height_and_rate(x, rate);
        if ((fx > 0.0) == (fb > 0.0)) {
            b = x;
            fb = fx;
        } else {
            a = x;
            fa = fx;
        }
        double next = rate != 0.0 ? x - fx / rate : secant();
        if (!(next > a && next < b)) next = secant();
        if (std::abs(next - x) < second_in_days / 2) return next;
        x = next;
    }
    return x;
}

}  // namespace

horizon_events moon_rises_and_sets(const geographic_place& place, double jd_ut_from, double jd_ut_to) {
    horizon_events found;
    if (!(jd_ut_to > jd_ut_from)) return found;
    // The Moon rises and sets about once a day each.
    found.events.reserve(static_cast<std::size_t>(2.1 * (jd_ut_to - jd_ut_from)) + 4);
    moon_sky_search sky(place, jd_ut_from, jd_ut_to);
    const double m = most_acceleration(sky.observer_here());
    const double inverse_m = 1.0 / m;
    double t = jd_ut_from;
    double rate = 0.0;
    double f = sky.height_and_rate(t, rate);
    found.up_at_start = f > 0.0;
    while (t < jd_ut_to) {
        const double next = std::min(jd_ut_to, t + std::max(safe_step(f, rate, m, inverse_m), min_search_step_days));
        const double f_next = sky.height_and_rate(next, rate);
        if ((f > 0.0) != (f_next > 0.0)) {
            const double at = crossing_between(sky, t, f, next, f_next);
            if (at >= jd_ut_from && at < jd_ut_to)
                found.events.push_back({at, f_next > 0.0 ? horizon_crossing::rise : horizon_crossing::set});
        }
        t = next;
        f = f_next;
    }
    return found;
}

}  // namespace selk
