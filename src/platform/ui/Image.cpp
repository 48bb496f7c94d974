/*
 * Holds the settings of a picture and turns them into vertices. The setters store a value and mark
 * the vertices dirty; PopulateMesh then reads all of it to build the quads. Sliced and tiled
 * pictures branch off early to ImageMesh, while simple and filled ones first settle a position and
 * a matching uv rectangle, which end as one quad or as a radial fan.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageMesh.h"

namespace torvane::platform::ui {

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    _sprite = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetType(Type type) {
    _type = type;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    _fillMethod = method;
    SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin origin) {
    _fillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Infinities and NaN become 0, since a NaN would pass through the clamp and into the vertices.
    const float clamped = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (clamped == _fillAmount) return;
    _fillAmount = clamped;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    _fillClockwise = clockwise;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    _preserveAspect = preserve;
    SetVerticesDirty();
}

void Image::PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) {
    Rect position = rect;
    Rect uv = _sprite ? _sprite->uv : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Without a picture there is nothing to repeat or frame: a plain quad.
    if ((_type == Type::Sliced || _type == Type::Tiled) && _sprite) {
        const engine::Vector4 border = _sprite->border;
        const engine::Vector2 pixels = _sprite->pixelSize();
        // Converts the border from pixels to uv units within the sprite's own part of the texture:
        // 10 of 100 pixels with a uv width of 0.5 give 0.05.
        const engine::Vector4 uvBorder(border.x / pixels.x * uv.width, border.y / pixels.y * uv.height, border.z / pixels.x * uv.width,
                                       border.w / pixels.y * uv.height);
        if (_type == Type::Sliced) {
            ImageMesh::Sliced(vertices, rect, uv, border, uvBorder, engine::Color32(color()));
        } else {
            ImageMesh::Tiled(vertices, rect, uv, pixels, border, uvBorder, engine::Color32(color()));
        }
        // Leaving here means the aspect and fill settings have no effect on sliced and tiled
        // pictures.
        return;
    }
    if (_preserveAspect && _sprite && rect.height > 0.0f) {
        // Shrink one side to the picture's proportions, centred.
        const float aspect = _sprite->aspect();
        // A 200 by 100 rectangle with a square picture becomes 100 wide and moves right by 50.
        if (rect.width / rect.height > aspect) {
            position.width = rect.height * aspect;
            position.x = rect.x + (rect.width - position.width) * 0.5f;
        } else {
            position.height = rect.width / aspect;
            position.y = rect.y + (rect.height - position.height) * 0.5f;
        }
    }
    if (_type == Type::Filled) {
        if (_fillAmount <= 0.0f) return;
        const bool fromEnd = _fillOrigin == FillOrigin::End;
        if (_fillMethod == FillMethod::Radial360) {
            ImageMesh::Radial360(vertices, position, uv, _fillAmount, _fillClockwise, engine::Color32(color()));
            return;
        }
        if (_fillMethod == FillMethod::Horizontal) {
            // Position and uv are cut by the same fraction, so the picture is cropped rather than
            // squeezed. At 0.25 of a width of 200, 50 remain; filling from the end also moves the
            // left edge by 150, and the uv start by three quarters of its width.
            const float shown = position.width * _fillAmount;
            const float shownUv = uv.width * _fillAmount;
            if (fromEnd) {
                position.x += position.width - shown;
                uv.x += uv.width - shownUv;
            }
            position.width = shown;
            uv.width = shownUv;
        } else {
            const float shown = position.height * _fillAmount;
            const float shownUv = uv.height * _fillAmount;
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
