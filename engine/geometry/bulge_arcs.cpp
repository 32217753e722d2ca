#include "engine/geometry/bulge_arcs.h"

#include <cmath>
#include <limits>

#include "engine/numbers/portable_math.h"

namespace vernolak {

std::uint64_t ArcSegmentCount(double sweep, double radius, double tolerance) {
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    sweep = std::fabs(sweep);
    // A chord over the angle phi lies at most radius * (1 - cos(phi / 2)) from
    // its arc; the widest phi within the tolerance is 2 * acos(1 - t / r),
    // written as 4 * asin(sqrt(t / 2r)) to keep its digits for tiny ratios.
    if (radius * (1.0 - PortableCos(sweep / 2.0)) <= tolerance) return 1;
    const double widest = 4.0 * PortableAsin(std::sqrt(std::fmin(tolerance / (2.0 * radius), 1.0)));
    const double parts = std::ceil(sweep / widest);
    if (!(parts < 0x1p64)) return kMost;  // NaN and beyond the count's range
    return parts < 1.0 ? 1 : static_cast<std::uint64_t>(parts);
}

BulgeArc::BulgeArc(Point3 start, Point3 end, double bulge, double tolerance)
    : start_(start), end_(end) {
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double chord = PortableHypot(dx, dy);
    if (bulge == 0.0 || !std::isfinite(bulge) || !std::isfinite(chord) || chord == 0.0) return;
    sweep_ = 4.0 * PortableAtan(bulge);
    radius_ = chord / (2.0 * std::fabs(PortableSin(sweep_ / 2.0)));
    // The centre lies on the chord's perpendicular through its midpoint, to
    // the left of the chord for a positive bulge below 1.
    const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
    centerX_ = (start.x + end.x) / 2.0 - dy * offset;
    centerY_ = (start.y + end.y) / 2.0 + dx * offset;
    if (!std::isfinite(radius_) || !std::isfinite(centerX_) || !std::isfinite(centerY_)) return;
    startAngle_ = PortableAtan2(start.y - centerY_, start.x - centerX_);
    points_ = ArcSegmentCount(sweep_, radius_, tolerance) - 1;
}

Point3 BulgeArc::PointAt(std::uint64_t k) const {
    const double fraction = static_cast<double>(k) / (static_cast<double>(points_) + 1.0);
    const double angle = startAngle_ + sweep_ * fraction;
    const double z = start_.z == end_.z ? start_.z : start_.z + (end_.z - start_.z) * fraction;
    return {centerX_ + radius_ * PortableCos(angle), centerY_ + radius_ * PortableSin(angle), z};
}

}  // namespace vernolak
