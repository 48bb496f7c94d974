#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace torvane::views {

// Moves the enabled edges of its panel inward by the screen's safe-area insets (outward for a
// reversed side), in canvas units, and applies them again whenever the safe area changes in
// canvas units: a rotation, a resize or a new scale factor. Edges of sides that are not
// enabled keep their offsets exactly.
class SafeAreaFitter final : public platform::engine::Behaviour {
public:
    struct Side {
        bool enabled = false;
        bool reverse = false;
    };

    Side top;
    Side bottom;
    Side left;
    Side right;
    // The canvas whose screen the panel fits; the panel's own canvas when not set.
    platform::engine::Ref<platform::ui::Canvas> canvas;

    platform::ui::RectTransform* Panel() const { return _panel.Get(); }
    platform::ui::Rect LastSafeArea() const { return _lastSafeArea; }

    void Refresh();
    void ApplySafeArea();
    platform::ui::Rect MultiplyScaleFactor(platform::ui::Rect safeArea) const;

protected:
    void Awake() override;
    // Its first frame, once its template's sides are set, and then every frame.
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    platform::ui::Canvas* FindCanvas();

    platform::engine::Ref<platform::ui::RectTransform> _panel;
    platform::ui::Rect _lastSafeArea;
};

}  // namespace torvane::views
