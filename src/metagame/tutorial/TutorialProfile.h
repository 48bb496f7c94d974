#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane {

// The player's progress through the first-time tutorial: seven steps, each a sub-step and a
// finished flag derived from it. It lives only on the device, in the preference store under
// "tutorialProfileKey", rewritten and saved after every change. Main thread only.
class TutorialProfile {
public:
    enum class TutorialStep { Intro = 0, FirstRace = 1, Upgrade = 2, SecondRace = 3, ThirdRace = 4, OpenChest = 5, SetNameAndFlag = 6 };
    static constexpr int StepCount = 7;
    static constexpr std::string_view Key = "tutorialProfileKey";

    struct StepState {
        std::int32_t subStep = 0;
        bool finished = false;
    };

    // Each step at its saved sub-step, 0 when the map has none; nothing is written back.
    explicit TutorialProfile(const std::map<TutorialStep, std::int32_t>& saved = {});

    // The stored text as saved sub-steps. Text that is not an object of step names and whole
    // numbers is reported and read as no progress at all, so that a damaged preference never
    // keeps the player from signing in; a member naming no step, or not holding a whole number,
    // is reported and skipped.
    static std::map<TutorialStep, std::int32_t> ReadSaved(std::string_view text);
    // The saved sub-steps under the key, "{}" when it is absent.
    static std::map<TutorialStep, std::int32_t> Load();

    void SetStepTo(TutorialStep step, std::int32_t value);
    // Every step to 3 and then to its finishing sub-step (3 for Upgrade, 1 for the others);
    // each set saves.
    void SkipAll();
    // After a login with the stored race count: from 1 race Intro and FirstRace, from 2 also
    // SecondRace, from 3 also ThirdRace and SetNameAndFlag. Upgrade and OpenChest stay.
    void SkipUpToRace(std::int32_t race);
    std::int32_t GetSubStep(TutorialStep step) const;
    bool IsStepFinished(TutorialStep step) const;
    // {"Intro":n,...} in step order, without blanks: the stored form.
    std::string ToJson() const;

private:
    static bool CheckFinished(TutorialStep step, std::int32_t subStep);
    void SaveSteps() const;

    std::map<TutorialStep, StepState> _steps;
};

template <>
struct EnumNames<TutorialProfile::TutorialStep> {
    using S = TutorialProfile::TutorialStep;
    static constexpr std::array Members{
        std::pair{S::Intro, std::string_view("Intro")},
        std::pair{S::FirstRace, std::string_view("FirstRace")},
        std::pair{S::Upgrade, std::string_view("Upgrade")},
        std::pair{S::SecondRace, std::string_view("SecondRace")},
        std::pair{S::ThirdRace, std::string_view("ThirdRace")},
        std::pair{S::OpenChest, std::string_view("OpenChest")},
        std::pair{S::SetNameAndFlag, std::string_view("SetNameAndFlag")},
    };
};

}  // namespace torvane
