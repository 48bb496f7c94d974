#pragma once

#include <string>

#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// A profile picture a player can choose; profiles keep its id.
class ProfileImageData : public IUniquelyIdentified {
public:
    UniqueId GetUniqueId() const override { return _uniqueId; }
    // Resource path of the picture.
    const std::string& SpritePath() const { return _spritePath; }

private:
    friend struct JsonMap<ProfileImageData>;

    UniqueId _uniqueId;
    std::string _spritePath;
};

}  // namespace torvane
