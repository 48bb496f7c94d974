/*
 * Hands the flag table and the profile's current flag to the view and passes a pick back to the
 * caller. A pick goes to the callback first and then through OnClosed, whose flag also blocks
 * later picks and closes.
 */
#include "screens/profile/FlagSelectionPopUpController.h"

#include "config/database/ConfigDatabase.h"
#include "metagame/profile/PrivateProfile.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

void FlagSelectionPopUpController::Setup(views::IScreenContext& context, std::function<void(UniqueId)> onSelected) {
    _onSelected = std::move(onSelected);
    SetupScreen(context);
}

FlagSelectionPopUpModel FlagSelectionPopUpController::BuildModel() {
    FlagSelectionPopUpModel model;
    // This pointer refers to the table but shares ownership of the whole configuration, so the
    // flags stay alive as long as the model or a view holds it.
    if (const auto config = context().config()) model.Flags = std::shared_ptr<const IdTable<FlagData>>(config, &config->Flags());
    if (const auto profile = context().profile()) model.SelectedFlag = profile->FlagId();
    return model;
}

void FlagSelectionPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnFlagSelected, [this](UniqueId id) { OnFlagSelected(id); });
        Listen(shown->OnClosed, [this] { OnClosed(); });
    }
}

void FlagSelectionPopUpController::OnFlagSelected(UniqueId flagId) {
    // Without this check a second click on a flag would call the callback again.
    if (_closed) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_onSelected) _onSelected(flagId);
    OnClosed();
}

void FlagSelectionPopUpController::OnClosed() {
    if (_closed) return;
    _closed = true;
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    context().popUps().Close(*this);
}

}  // namespace torvane::screens
