/*
 * Implements rectangle tests and 2D affine maps as functions on plain values, with no shared
 * state. A rectangle with a zero or negative width or height counts as empty in the tests and in
 * unions. rotate, scale and translate build an elementary transform and concat the given one after
 * it, so the newest operation reaches a point first.
 */
#include "platform/core/Geometry.h"

#include <algorithm>

namespace platform {

bool Rect::contains(Point p) const {
    if (isEmpty()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::intersects(const Rect& o) const {
    if (isEmpty() || o.isEmpty()) return false;
    // Strict comparisons keep rectangles that only share an edge apart: x ranges 0 to 10 and 10 to
    // 20 fail at 10 < 10.
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
}

Rect Rect::unionWith(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    float x0 = std::min(minX(), o.minX());
    float y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX());
    float y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::makeScale(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::makeRotation(float radians) {
    // With y growing downward, a positive angle turns clockwise on screen: a quarter turn maps (1,
    // 0) to about (0, 1).
    float c = std::cos(radians);
    float s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::makeTranslation(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

Point AffineTransform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A singular matrix, such as a scale by 0, has no inverse and comes back unchanged.
    if (det == 0) return *this;
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The offset is undone through the inverted matrix: for scale 2 and tx 10, r.a is 0.5 and r.tx
    // is -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // Row-vector convention: p * this * t.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform rotate(const AffineTransform& t, float radians) {
    return AffineTransform::makeRotation(radians).concat(t);
}

AffineTransform scale(const AffineTransform& t, float sx, float sy) {
    return AffineTransform::makeScale(sx, sy).concat(t);
}

AffineTransform translate(const AffineTransform& t, float x, float y) {
    return AffineTransform::makeTranslation(x, y).concat(t);
}

Rect boundingBox(const Rect& rect, const AffineTransform& t) {
    const Point corners[4] = {
        t.apply({rect.minX(), rect.minY()}), t.apply({rect.maxX(), rect.minY()}),
        t.apply({rect.minX(), rect.maxY()}), t.apply({rect.maxX(), rect.maxY()})};
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    // Rotation can make any corner the extreme one, so all four count: a 10 x 10 square turned 45
    // degrees spans about 14.1 x 14.1.
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return Rect(left, top, right - left, bottom - top);
}

}  // namespace platform
