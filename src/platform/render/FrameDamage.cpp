/*
 * Works out which output pixels differ between two recorded draw lists, so that a replay can be
 * limited to them. Calls are paired from both ends of the lists and the boxes of differing ones
 * join the area; where just the picture was swapped, its differing tiles are added instead. Tile
 * results are remembered by picture ids, so a pair still remembered is not compared again. The
 * area must then be widened by keepWhole for the list about to be replayed, because
 * DrawList::replay draws some calls uncut.
 */
#include "platform/render/FrameDamage.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Picture pairs remembered: more than the pictures of any looping animation on one screen.
constexpr size_t kKnownPairs = 64;
// Output pixels around a changed part of a picture that smooth scaling and SDL's rounding
// of float rectangles may reach.
constexpr int kPartMargin = 1;

// Equal picture dimensions matter because changedParts walks both pixel buffers with one width and
// height.
bool sameExceptPicture(const DrawCall& before, const DrawCall& after) {
    return before.kind == DrawCall::Kind::Image && after.kind == DrawCall::Kind::Image &&
           before.size == after.size && before.toPixels == after.toPixels &&
           before.color == after.color && before.clip == after.clip && before.image &&
           after.image && before.image->width() == after.image->width() &&
           before.image->height() == after.image->height();
}

}  // namespace

void FrameDamage::find(const DrawList& before, const DrawList& after, PixelArea& area) {
    const size_t common = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < common && before[head].drawsSameAs(after[head]))
        ++head;
    size_t tail = 0;
    // The limit stops a call from counting in both head and tail. Going from A A to A, head is 1
    // and tail stays 0, so the box of the second A is still added.
    while (tail < common - head &&
           before[before.size() - 1 - tail].drawsSameAs(after[after.size() - 1 - tail]))
        ++tail;
    const size_t beforeEnd = before.size() - tail, afterEnd = after.size() - tail;
    if (before.size() == after.size()) {
        for (size_t i = head; i < beforeEnd; ++i)
            if (!before[i].drawsSameAs(after[i])) addChange(before[i], after[i], area);
        return;
    }
    // With different counts the middle calls have no partners, so all their boxes count. Going
    // from A B C to A X B C, head is 1 and tail is 2, which leaves only the box of X.
    for (size_t i = head; i < beforeEnd; ++i)
        area.add(before[i].box);
    for (size_t i = head; i < afterEnd; ++i)
        area.add(after[i].box);
}

void FrameDamage::addChange(const DrawCall& before, const DrawCall& after, PixelArea& area) {
    if (!sameExceptPicture(before, after)) {
        // The old box is needed as well, so that what the earlier call left there is painted over.
        area.add(before.box);
        area.add(after.box);
        return;
    }
    const Image& picture = *after.image;
    const float unitsPerPixelX = after.size.width / static_cast<float>(picture.width());
    const float unitsPerPixelY = after.size.height / static_cast<float>(picture.height());
    // Neither call draws outside its box, so the margin around a part need not go beyond the two
    // together.
    const PixelRect reach = before.box.unionWith(after.box);
    for (const Image::PixelBox& part : changedParts(*before.image, picture)) {
        const Rect units(static_cast<float>(part.x) * unitsPerPixelX,
                         static_cast<float>(part.y) * unitsPerPixelY,
                         static_cast<float>(part.width) * unitsPerPixelX,
                         static_cast<float>(part.height) * unitsPerPixelY);
        area.add(PixelRect::enclosing(units, after.toPixels, kPartMargin).intersection(reach));
    }
}

// The order of the pair is part of the key. The result refers to a remembered entry that a later
// call may overwrite, so use it before asking again.
const std::vector<Image::PixelBox>& FrameDamage::changedParts(const Image& before,
                                                              const Image& after) {
    ++uses_;
    for (ChangedParts& known : known_) {
        if (known.first == before.id() && known.second == after.id()) {
            known.lastUse = uses_;
            return known.parts;
        }
    }
    // Compared tile by tile; the differing tiles, joined into rectangles, are the parts.
    const int width = after.width(), height = after.height();
    scratch_.reset(width, height);
    constexpr int kTile = PixelArea::kTileSize;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const uint8_t* a = before.pixels().data();
    const uint8_t* b = after.pixels().data();
    for (int top = 0; top < height; top += kTile) {
        const int bottom = std::min(height, top + kTile);
        for (int left = 0; left < width; left += kTile) {
            const size_t bytes = static_cast<size_t>(std::min(kTile, width - left)) * 4;
            for (int y = top; y < bottom; ++y) {
                const size_t offset =
                    static_cast<size_t>(y) * rowBytes + static_cast<size_t>(left) * 4;
                if (std::memcmp(a + offset, b + offset, bytes) != 0) {
                    scratch_.add({left, top, kTile, kTile});
                    break;
                }
            }
        }
    }
    ChangedParts* slot = nullptr;
    if (known_.size() < kKnownPairs) {
        slot = &known_.emplace_back();
    } else {
        // When full, the pair unused for longest gives up its place.
        slot = &*std::min_element(known_.begin(), known_.end(), [](const auto& x, const auto& y) {
            return x.lastUse < y.lastUse;
        });
    }
    slot->first = before.id();
    slot->second = after.id();
    slot->lastUse = uses_;
    slot->parts.clear();
    for (const PixelRect& rect : scratch_.rects())
        slot->parts.push_back({rect.x, rect.y, rect.width, rect.height});
    return slot->parts;
}

void FrameDamage::keepWhole(const DrawList& frame, PixelArea& area) {
    // Each call added may meet further ones: until no call is left partly inside.
    bool grown = true;
    // Adding a box can reach a call already passed over. If the area meets only the second of two
    // overlapping texts, the first round adds that one and the next round adds the first.
    while (grown && !area.coversAll()) {
        grown = false;
        for (size_t i = 0; i < frame.size(); ++i) {
            const DrawCall& call = frame[i];
            if (call.keepsPixelsWhenCut || !area.intersects(call.box) || area.covers(call.box))
                continue;
            area.add(call.box);
            grown = true;
        }
    }
}

}  // namespace platform
