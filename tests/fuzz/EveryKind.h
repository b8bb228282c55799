#pragma once

#include <string>

#include "platform/store/KeyedArchive.h"

namespace fuzz {

// An archivable object that writes and reads every kind of value the keyed archive holds,
// nested two levels deep, so that every decoding path of the archive is reachable.
class EveryKind : public platform::Archivable {
public:
    explicit EveryKind(int depth = 0) : depth_(depth) {}
    std::string archiveClassName() const override { return "EveryKind"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    int depth_;
};

}  // namespace fuzz
