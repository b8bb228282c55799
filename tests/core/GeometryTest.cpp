/*
 * Checks the geometry types against hand-worked numbers: which rectangle edges count as inside,
 * and in which order combined transforms act on a point.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/core/Geometry.h"

using namespace platform;

TEST(RectContains, LeftAndTopEdgesInsideRightAndBottomOutside) {
    Rect r(10, 20, 30, 40);
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},                             // top-left corner
        {{39.99f, 59.99f}, true}, {{40, 30}, false},  // right edge
        {{20, 60}, false},                            // bottom edge
        {{9.99f, 30}, false},     {{20, 19.99f}, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    // With zero width the left and right edges coincide, and the outside rule wins, so even the
    // origin is not contained.
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains({0, 0}));
}

TEST(AffineTransform, RotateOfScaleRotatesFirstThenScales) {
    // rotate(makeScale(2, 1), 90°): (1, 0) rotates to (0, 1), then scales to (0, 1);
    // scaling first would give (2, 0) -> (0, 2).
    auto t = rotate(AffineTransform::makeScale(2, 1), std::numbers::pi_v<float> / 2);
    Point p = t.apply({1, 0});
    // A float quarter turn is not exact, so its zeros are compared with a tolerance.
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    Point q = t.apply({0, 1});
    EXPECT_NEAR(q.x, -2, 1e-5);
    EXPECT_NEAR(q.y, 0, 1e-5);
}

TEST(AffineTransform, ConcatAppliesLeftFirstAndInvertUndoes) {
    // (1, 1) moves to (6, 1), then scales to (12, 3); scaling first would give x = 7.
    auto t = AffineTransform::makeTranslation(5, 0).concat(AffineTransform::makeScale(2, 3));
    Point p = t.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 3);
    Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
}
