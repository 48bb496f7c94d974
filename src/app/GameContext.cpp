/*
 * Fetches the localisation manager from its process-wide instance at each call, so the context
 * stores none.
 */
#include "app/GameContext.h"

#include "foundation/text/LocalizationManager.h"

namespace torvane::app {

Oxbel::Modules::LocalizationManager* GameContext::localisation() const { return Oxbel::Modules::LocalizationManager::Instance(); }

}  // namespace torvane::app
