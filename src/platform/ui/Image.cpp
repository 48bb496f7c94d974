#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageMesh.h"

namespace torvane::platform::ui {

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetType(Type type) {
    type_ = type;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin origin) {
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    const float clamped = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (clamped == fillAmount_) return;
    fillAmount_ = clamped;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    fillClockwise_ = clockwise;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    preserveAspect_ = preserve;
    SetVerticesDirty();
}

void Image::PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) {
    Rect position = rect;
    Rect uv = sprite_ ? sprite_->uv : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Without a picture there is nothing to repeat or frame: a plain quad.
    if ((type_ == Type::Sliced || type_ == Type::Tiled) && sprite_) {
        const engine::Vector4 border = sprite_->border;
        const engine::Vector2 pixels = sprite_->pixelSize();
        const engine::Vector4 uvBorder(border.x / pixels.x * uv.width, border.y / pixels.y * uv.height, border.z / pixels.x * uv.width,
                                       border.w / pixels.y * uv.height);
        if (type_ == Type::Sliced) {
            ImageMesh::Sliced(vertices, rect, uv, border, uvBorder, engine::Color32(color()));
        } else {
            ImageMesh::Tiled(vertices, rect, uv, pixels, border, uvBorder, engine::Color32(color()));
        }
        return;
    }
    if (preserveAspect_ && sprite_ && rect.height > 0.0f) {
        // Shrink one side to the picture's proportions, centred.
        const float aspect = sprite_->aspect();
        if (rect.width / rect.height > aspect) {
            position.width = rect.height * aspect;
            position.x = rect.x + (rect.width - position.width) * 0.5f;
        } else {
            position.height = rect.width / aspect;
            position.y = rect.y + (rect.height - position.height) * 0.5f;
        }
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0.0f) return;
        const bool fromEnd = fillOrigin_ == FillOrigin::End;
        if (fillMethod_ == FillMethod::Radial360) {
            ImageMesh::Radial360(vertices, position, uv, fillAmount_, fillClockwise_, engine::Color32(color()));
            return;
        }
        if (fillMethod_ == FillMethod::Horizontal) {
            const float shown = position.width * fillAmount_;
            const float shownUv = uv.width * fillAmount_;
            if (fromEnd) {
                position.x += position.width - shown;
                uv.x += uv.width - shownUv;
            }
            position.width = shown;
            uv.width = shownUv;
        } else {
            const float shown = position.height * fillAmount_;
            const float shownUv = uv.height * fillAmount_;
            if (fromEnd) {
                position.y += position.height - shown;
                uv.y += uv.height - shownUv;
            }
            position.height = shown;
            uv.height = shownUv;
        }
    }
    AddQuad(vertices, position, uv, engine::Color32(color()));
}

}  // namespace torvane::platform::ui
