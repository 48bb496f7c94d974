#pragma once

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

namespace platform::ui {
class Text;
}

// The pulsing brake warning on a brake button: the first call with an intensity of 0..1
// colours the text from the gradient at that intensity and starts a punch of the content's
// scale, repeated until Reset (or an intensity below 0). A call while it pulses keeps the
// colour it started with.
class BrakeButtonAttention : public platform::engine::ScriptBehaviour {
public:
    platform::engine::Transform* _content = nullptr;
    platform::engine::Vector3 _punch{0.05f, 0.05f, 0.05f};
    float _duration = 0.5f;  // s, one punch
    int _vibrato = 0;
    float _elasticity = 10.0f;
    platform::ui::Text* _text = nullptr;
    platform::engine::Gradient _gradient;

    // Remembers the text's colour; call once the parts are set.
    void Bind();
    void CallAttention(float intensity);
    void Reset();
    bool Pulsing() const { return _pulsing; }

protected:
    void Update() override;

private:
    bool _pulsing = false;
    float _pulseTime = 0.0f;
    platform::engine::Color _textOriginalColor = platform::engine::Color::White();
};

}  // namespace torvane
