#pragma once

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "presentation/testing/DigitalInputController.h"

namespace torvane {

class ACarInputHandler;

// Drives one car's input handler from the W, A, S and D keys: a test tool for scenes without
// the HUD's controls.
class MockInputController : public platform::engine::ScriptBehaviour {
public:
    MockInputController();

    void SetInputHandler(ACarInputHandler* handler);
    const DigitalInputController& InputController() const { return _inputController; }

protected:
    void Update() override;

private:
    platform::engine::Ref<ACarInputHandler> _handler;
    DigitalInputController _inputController;
    bool _valuea = false;
    bool _values = false;
    bool _valued = false;
    bool _valuew = false;
};

}  // namespace torvane
