#pragma once

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// What the abilities switch on a car's visual: the effects of being hit and of an active
// nitro, and the preparation effect while a use waits for the server. The presentation's car
// visual derives from it; NullCarVisual does nothing.
class ACarVisual : public platform::engine::ScriptBehaviour {
public:
    virtual void AffectedByEMP(bool on) = 0;
    virtual void AffectedBySpikes(bool on) = 0;
    // Also records whether nitro is in use.
    virtual void AffectedByNitro(bool on) = 0;
    virtual void PrepareEmp(bool on) = 0;
    virtual void PrepareSpikes(bool on) = 0;
    virtual void PrepareNitro(bool on) = 0;
};

class NullCarVisual final : public ACarVisual {
public:
    void AffectedByEMP(bool) override {}
    void AffectedBySpikes(bool) override {}
    void AffectedByNitro(bool) override {}
    void PrepareEmp(bool) override {}
    void PrepareSpikes(bool) override {}
    void PrepareNitro(bool) override {}
};

}  // namespace torvane
