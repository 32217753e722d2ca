#include "engine/numbers/portable_math.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace vernolak {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// pi/2 in three parts: the first of 33 bits, so that n times it is exact
// for the n that the reduction below meets, and the rest.
constexpr double kPio2First = 1.57079632673412561417e+00;
constexpr double kPio2Second = 6.07710050630396597660e-11;
constexpr double kPio2SecondTail = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Beyond this the angle is first taken modulo 2*pi (as a double), which is
// exact: it keeps n small enough for the reduction's exact products.
constexpr double kLargestReduced = 4.0e5;

// x = n * pi/2 + (head + tail), |head + tail| <= pi/4 (about); n modulo 4.
int Reduce(double x, double& head, double& tail) {
    if (std::fabs(x) > kLargestReduced) x = std::fmod(x, 2.0 * std::numbers::pi);
    const double n = std::floor(x * kTwoOverPi + 0.5);
    const double t = x - n * kPio2First;
    double w = n * kPio2Second;
    const double r = t - w;
    w = n * kPio2SecondTail - ((t - r) - w);
    head = r - w;
    tail = (r - head) - w;
    const double quarter = n - 4.0 * std::floor(n / 4.0);
    return static_cast<int>(quarter);
}

// sin and cos of x + y, |x + y| <= pi/4, y a tail below half an ulp of x.
double KernelSin(double x, double y) {
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double v = z * x;
    const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

double KernelCos(double x, double y) {
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x - atan(x) over x, as its series, for |x| <= 0.4375 (terms to below
// an ulp).
double AtanSeriesTail(double x) {
    const double z = x * x;
    double sum = 0.0;
    for (int k = 30; k >= 1; --k) sum = 1.0 / (2 * k + 1) - z * sum;
    return z * sum;
}

// atan(c) in two parts for the reduction points c = 0.5, 1, 1.5 and
// infinity: atan x = atan c + atan((x - c) / (1 + x c)).
constexpr double kAtanHigh[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLow[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                               1.39033110312309984516e-17, 6.12323399573676603587e-17};

}  // namespace

namespace {

// sin of n * pi/2 + (head + tail): cos(x) is sin(x + pi/2), one quarter on.
double SinOfQuarter(int quarter, double head, double tail) {
    switch (quarter % 4) {
        case 0:
            return KernelSin(head, tail);
        case 1:
            return KernelCos(head, tail);
        case 2:
            return -KernelSin(head, tail);
        default:
            return -KernelCos(head, tail);
    }
}

}  // namespace

double PortableSin(double x) {
    if (!std::isfinite(x)) return kNaN;
    double head = 0.0;
    double tail = 0.0;
    const int quarter = Reduce(x, head, tail);
    return SinOfQuarter(quarter, head, tail);
}

double PortableCos(double x) {
    if (!std::isfinite(x)) return kNaN;
    double head = 0.0;
    double tail = 0.0;
    const int quarter = Reduce(x, head, tail);
    return SinOfQuarter(quarter + 1, head, tail);
}

double PortableAtan(double x) {
    if (std::isnan(x)) return x;
    const double magnitude = std::fabs(x);
    double angle = 0.0;
    if (magnitude < 0.4375) {
        angle = magnitude - magnitude * AtanSeriesTail(magnitude);
    } else if (magnitude >= 0x1p66) {
        angle = kAtanHigh[3] + kAtanLow[3];
    } else {
        int point = 0;
        double t = 0.0;
        if (magnitude < 0.6875) {
            t = (2.0 * magnitude - 1.0) / (2.0 + magnitude);
        } else if (magnitude < 1.1875) {
            point = 1;
            t = (magnitude - 1.0) / (magnitude + 1.0);
        } else if (magnitude < 2.4375) {
            point = 2;
            t = (magnitude - 1.5) / (1.0 + 1.5 * magnitude);
        } else {
            point = 3;
            t = -1.0 / magnitude;
        }
        angle = kAtanHigh[point] - ((t * AtanSeriesTail(t) - kAtanLow[point]) - t);
    }
    return x < 0.0 ? -angle : angle;
}

double PortableAtan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (x == 0.0)
        return y > 0.0 ? std::numbers::pi / 2.0 : (y < 0.0 ? -std::numbers::pi / 2.0 : 0.0);
    const double angle = PortableAtan(y / x);
    if (x > 0.0) return angle;
    return y >= 0.0 ? angle + std::numbers::pi : angle - std::numbers::pi;
}

double PortableAsin(double x) {
    if (std::isnan(x) || std::fabs(x) > 1.0) return kNaN;
    if (std::fabs(x) == 1.0) return x * (std::numbers::pi / 2.0);
    return PortableAtan(x / std::sqrt((1.0 - x) * (1.0 + x)));
}

double PortableHypot(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const double larger = std::fmax(x, y);
    if (larger == 0.0) return 0.0;
    const double ratio = std::fmin(x, y) / larger;
    return larger * std::sqrt(1.0 + ratio * ratio);
}

}  // namespace vernolak
