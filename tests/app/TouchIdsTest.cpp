/*
 * Runs one TouchIds through a single sequence of presses, lookups and releases, so the expected
 * numbers depend on which numbers the earlier calls left taken; reordering the calls changes the
 * answers.
 */
#include <gtest/gtest.h>

#include "app/TouchIds.h"

namespace {

using app::TouchIds;

TEST(TouchIdsTest, NumbersFingersWithTheSmallestFreeNumber) {
    TouchIds ids;
    TouchIds::Source a{7, 100}, b{7, 101}, c{9, 5};
    EXPECT_EQ(ids.press(a), 1);
    EXPECT_EQ(ids.press(b), 2);
    EXPECT_EQ(ids.press(a), 1);  // already down: same number
    EXPECT_EQ(ids.release(a), 1);
    EXPECT_EQ(ids.press(c), 1);  // the freed number is taken again
    EXPECT_EQ(ids.press(TouchIds::kMouse), 3);
    EXPECT_EQ(ids.find(b), 2);
    EXPECT_EQ(ids.release(b), 2);
    EXPECT_FALSE(ids.find(b));
    EXPECT_FALSE(ids.release(b));
}

}  // namespace
