#pragma once

#include <memory>
#include <string>

#include "game/sprites/SpriteImageView.h"

namespace jigsy {

// A firework rocket: a sprite that flies up from a bottom corner and bursts. It may carry
// a glow behind its burst (`shine`); the rockets of the rewards have none.
class Firework : public SpriteImageView {
public:
    // Where the rocket is launched from.
    static constexpr int kStateFromBottomLeft = 1100;
    static constexpr int kStateFromBottomRight = 1101;

    Firework();
    explicit Firework(platform::ImagePtr image);
    ~Firework() override;
    std::string className() const override { return "Firework"; }

    const std::shared_ptr<SpriteImageView>& shine() const { return shine_; }
    void setShine(std::shared_ptr<SpriteImageView> shine) { shine_ = std::move(shine); }

private:
    std::shared_ptr<SpriteImageView> shine_;
};

using FireworkPtr = std::shared_ptr<Firework>;

}  // namespace jigsy
