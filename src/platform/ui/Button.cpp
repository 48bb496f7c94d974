/*
 * Passes a pointer click on to onClick's listeners when allowed.
 */
#include "platform/ui/Button.h"

namespace torvane::platform::ui {

void Button::OnPointerClick(PointerEventData&) {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace torvane::platform::ui
