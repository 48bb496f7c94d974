/*
 * Attaches the heading component to an instantiated template and binds its text there, so On must
 * come before Setup, which dereferences that text unchecked.
 */
#include "screens/store/StoreDivisor.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

StoreDivisor& StoreDivisor::On(const platform::ui::UiInstance& instance) {
    auto* divisor = instance.root()->AddComponent<StoreDivisor>();
    views::ViewBinder(instance).Bind("_title", divisor->_title).Check();
    return *divisor;
}

void StoreDivisor::Setup(const std::string& title) { _title->SetText(title); }

}  // namespace torvane::screens
