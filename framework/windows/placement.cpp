/*
 * Pure rectangle arithmetic for placing frames. FittedInto clamps a frame into one area, and
 * OnNearestScreen tries each screen with it and keeps the smallest move.
 */
#include "framework/windows/placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace fw {

namespace {

// Where a frame lands when moved the least distance that puts it wholly inside an area.
QPoint FittedInto(const QRect& frame, const QRect& area) {
    // QRect's right() is left()+width()-1, hence the +1. Example: with an area of 0 to 1919, a
    // frame 400 wide at 1700 lands at 1520; a frame wider than the area gets area.left().
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

}  // namespace

QPoint CentredOver(const QRect& over, const QSize& frame) {
    return over.center() - QPoint(frame.width() / 2, frame.height() / 2);
}

QPoint OnNearestScreen(const QRect& frame, const std::vector<QRect>& screens) {
    std::optional<QPoint> nearest;
    std::int64_t nearestDistance = 0;
    for (const QRect& screen : screens) {
        const QPoint fitted = FittedInto(frame, screen);
        const QPoint step = fitted - frame.topLeft();
        // Squared distance in 64 bits, so large coordinates cannot overflow int.
        const std::int64_t distance =
            std::int64_t(step.x()) * step.x() + std::int64_t(step.y()) * step.y();
        if (distance == 0) {
            return frame.topLeft();
        }
        // The strict comparison keeps the first of equally near screens.
        if (!nearest || distance < nearestDistance) {
            nearest = fitted;
            nearestDistance = distance;
        }
    }
    return nearest.value_or(frame.topLeft());
}

QMargins MarginsBetween(const QRect& outer, const QRect& inner) {
    // Each margin is positive when the inner rect lies inside the outer one.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

}  // namespace fw
