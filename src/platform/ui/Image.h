#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace torvane::platform::ui {

// A sprite (or plain colour without one) over the rectangle. Filled images show only the
// part `fillAmount` (0..1) of the picture from their fill origin, as progress bars do, or,
// radially, that part of a turn from 12 o'clock (chest timers, cooldowns). Sliced images keep
// the sprite's border at its pixel size and stretch the rest; tiled ones repeat the picture
// at its pixel size (inside the border's frame, when the sprite has one).
class Image final : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced, Tiled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial fills always start at the top.
    enum class FillOrigin { Start = 0, End = 1 };

    const std::shared_ptr<const Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    Type type() const { return _type; }
    void SetType(Type type);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    FillOrigin fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin);
    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);

    std::shared_ptr<const render::Texture> mainTexture() const override { return _sprite ? _sprite->texture : nullptr; }

protected:
    void PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) override;

private:
    std::shared_ptr<const Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Start;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace torvane::platform::ui
