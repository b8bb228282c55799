// A sprite that is handed the same picture list again (a looping intro at each turn) keeps it
// in its own storage without allocating.

#include <gtest/gtest.h>

#include "SpriteTestSupport.h"
#include "game/sprites/SpriteImageView.h"
#include "support/AllocationCount.h"

TEST(SpriteAllocation, HandingTheSameListOverAgainAllocatesNothing) {
    const auto loop = jigsy::test::pictures("loop", 9);
    const auto intro = jigsy::test::pictures("intro", 4);
    jigsy::SpriteImageView sprite(platform::Rect(0, 0, 8, 8));
    sprite.setAnimationArray(intro);
    sprite.setAnimationArray(loop);

    long allocations = 0;
    {
        const support::AllocationCount counted;
        for (int turn = 0; turn < 20; ++turn)
            sprite.setAnimationArray(loop);
        allocations = counted.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(sprite.animationArray(), loop);

    // A shorter list replaces the longer one in the same storage.
    sprite.setAnimationArray(intro);
    EXPECT_EQ(sprite.animationArray(), intro);
}
