#pragma once

#include <cmath>

namespace platform {

// Points on the landscape screen: origin top left, y grows downward.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Platform rule: left and top edges are inside, right and bottom edges outside.
    bool contains(Point p) const;
    bool intersects(const Rect& other) const;
    Rect unionWith(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

inline bool rectContainsPoint(const Rect& r, Point p) {
    return r.contains(p);
}

// 2D affine transform [a b c d tx ty]; a point maps to
// (a*x + c*y + tx, b*x + d*y + ty), as on the phone platform.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeScale(float sx, float sy);
    static AffineTransform makeRotation(float radians);
    static AffineTransform makeTranslation(float x, float y);

    bool isIdentity() const { return *this == AffineTransform{}; }
    Point apply(Point p) const;
    AffineTransform inverted() const;
    // t1.concat(t2): apply t1 first, then t2.
    AffineTransform concat(const AffineTransform& then) const;

    bool operator==(const AffineTransform&) const = default;
};

// Platform order: scale(rotate(t)) and rotate(scale(t)) prepend the new operation, so
// rotate(makeScale(s), r) maps a point by rotating it first and then scaling it.
AffineTransform rotate(const AffineTransform& t, float radians);
AffineTransform scale(const AffineTransform& t, float sx, float sy);
AffineTransform translate(const AffineTransform& t, float x, float y);

// The smallest axis-aligned rectangle holding `rect` once mapped by `t`.
Rect boundingBox(const Rect& rect, const AffineTransform& t);

}  // namespace platform
