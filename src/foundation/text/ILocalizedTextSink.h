#pragma once

namespace Oxbel::Modules {

// A text shown in the UI that follows the localisation tables. The UI's localised text
// components implement it and register with LocalizationManager while they are alive.
class ILocalizedTextSink {
public:
    virtual ~ILocalizedTextSink() = default;
    virtual void OnLocalizationManagerStringsLoaded() = 0;
};

}  // namespace Oxbel::Modules
