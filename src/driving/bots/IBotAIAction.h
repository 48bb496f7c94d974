#pragma once

namespace torvane {

// One step of a bot's driving, acting on its handler.
class IBotAIAction {
public:
    virtual ~IBotAIAction() = default;
    virtual void Run() = 0;
};

class NullBotAIAction final : public IBotAIAction {
public:
    void Run() override {}
};

}  // namespace torvane
