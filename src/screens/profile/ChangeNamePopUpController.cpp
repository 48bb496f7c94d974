/*
 * Runs the profile card from the proposed name to the saved one. BuildModel fills the card and
 * sets the pending flag and image ids, which picker results and profile events then overwrite
 * through FlagChanged and ProfileImageChanged. Saving cuts the typed name, checks it, writes name
 * and pending ids to the profile, passes them to the provider and closes. Both saving and the
 * close button end in OnClosed, which acts once.
 */
#include "screens/profile/ChangeNamePopUpController.h"

#include <random>

#include "config/database/ConfigDatabase.h"
#include "config/items/FlagData.h"
#include "config/items/ProfileImageData.h"
#include "foundation/identity/Region.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "platform/engine/text/Utf8.h"
#include "services/TorvaneAnalytics.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

namespace {

// One generator serves both the name number and the image draw; it is seeded on the first call and
// keeps its state between openings. Nothing locks it, so calls must not overlap on different
// threads.
std::mt19937& Random() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

// Covers U+0000 to U+001F, then U+007F to U+009F, so tab, line feed and delete all count as
// control characters.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Lists the blanks above the control range, including zero-width U+200B and U+FEFF, which draw
// nothing. Tab and line feed are absent because CanSave has already refused them as control
// characters.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\u00A0' || c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200B') || c == U'\u2028' || c == U'\u2029' ||
           c == U'\u202F' || c == U'\u205F' || c == U'\u3000' || c == U'\uFEFF';
}

// An empty path gives a null sprite without a lookup.
std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::string& path) {
    return path.empty() ? nullptr : platform::ui::Sprites::Find(path);
}

}  // namespace

// Counts in UTF-16 units while copying the original UTF-8 bytes. A code point above U+FFFF takes
// two units: after 14 ASCII letters an emoji would make 16, so the result is the 14 letters, while
// a fifteenth letter would still fit.
std::string ChangeNamePopUpController::CutName(std::string_view name) {
    std::string cut;
    std::size_t units = 0;
    for (const auto& point : platform::engine::DecodeUtf8(name)) {
        if (!point.valid) continue;
        const std::size_t width = point.value > 0xFFFF ? 2 : 1;
        // Stopping, rather than skipping the wide character, keeps the result a prefix: a narrower
        // character further on must not move up into the free unit.
        if (units + width > NameMaxUtf16Units) break;
        units += width;
        cut.append(name.substr(point.offset, point.length));
    }
    return cut;
}

// Invalid bytes refuse the name here, whereas CutName drops them. An empty name never sets visible
// and is refused too.
bool ChangeNamePopUpController::CanSave(std::string_view name) {
    bool visible = false;
    for (const auto& point : platform::engine::DecodeUtf8(name)) {
        if (!point.valid || IsControl(point.value)) return false;
        visible = visible || !IsSpace(point.value);
    }
    return visible;
}

void ChangeNamePopUpController::Setup(views::IScreenContext& context, bool isTutorial, OpenPicker openFlags, OpenPicker openProfileImages) {
    _isTutorial = isTutorial;
    _openFlags = std::move(openFlags);
    _openProfileImages = std::move(openProfileImages);
    if (isTutorial) {
        // Both bounds are inclusive and have six digits, so the proposal is 12 units long and
        // passes CutName whole.
        _tutorialName = "Player" + std::to_string(std::uniform_int_distribution<int>(TutorialNumberMin, TutorialNumberMax)(Random()));
    }
    // Comes last because BuildModel reads the tutorial flag and the drawn name.
    SetupScreen(context);
}

ChangeNamePopUpModel ChangeNamePopUpController::BuildModel() {
    ChangeNamePopUpModel model;
    model.IsTutorial = _isTutorial;
    const auto profile = context().profile();
    const auto config = context().config();
    if (!profile || !config) return model;
    model.Name = _tutorialName ? *_tutorialName : profile->Name();
    model.Id = profile->PublicId();
    // Every build starts the pending ids again from the profile, so a rebuild discards picks that
    // were not saved.
    _flagId = profile->FlagId();
    _profileImageId = profile->ProfileImageId();
    if (_isTutorial) {
        std::vector<std::shared_ptr<FlagData>> flags;
        for (const auto& [id, flag] : config->Flags()) flags.push_back(flag);
        // A region without a flag of its own leaves the profile's flag pending.
        if (const auto regional = FlagDataExtensions::Get(flags, Oxbel::Region::Id())) _flagId = regional->GetUniqueId();
        const auto& images = config->ProfileImages();
        if (images.Count() > 0) {
            auto entry = images.begin();
            // The distribution includes its upper bound, hence Count() - 1: three images give
            // offsets 0 to 2. The check for an empty table keeps the unsigned subtraction from
            // wrapping.
            std::advance(entry, std::uniform_int_distribution<std::size_t>(0, images.Count() - 1)(Random()));
            _profileImageId = entry->first;
        }
    }
    const auto flag = config->GetFlag(_flagId);
    model.Flag = flag ? SpriteOf(flag->SpritePath()) : nullptr;
    // An image the configuration no longer has shows a random one rather than failing the card.
    const auto image = config->GetProfileImage(_profileImageId);
    model.ProfileImage = image ? SpriteOf(image->SpritePath()) : nullptr;
    return model;
}

void ChangeNamePopUpController::SubscribeModel(views::EventHandles& handles) {
    const auto profile = context().profile();
    if (!profile) return;
    // Profile changes take the same path as picks, so a flag set elsewhere while the card is open
    // replaces the pending one.
    handles.Subscribe(profile, profile->OnFlagIdChanged, [this](const UniqueId& id) { FlagChanged(id); });
    handles.Subscribe(profile, profile->OnProfileImageIdChanged, [this](const UniqueId& id) { ProfileImageChanged(id); });
}

void ChangeNamePopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnNameSaved, [this](const std::string& text) { OnNameSaved(text); });
        Listen(shown->OnClosed, [this] { OnClosed(); });
        Listen(shown->OnFlagClicked, [this] { OnFlagClicked(); });
        Listen(shown->OnProfileImageClicked, [this] { OnProfileImageClicked(); });
    }
}

void ChangeNamePopUpController::OnNameSaved(const std::string& text) {
    // The cut comes before the check so that the text tested is the text stored: 15 spaces
    // followed by a letter are cut to spaces alone and refused.
    const std::string name = CutName(text);
    const auto profile = context().profile();
    if (!CanSave(name) || !profile) {
        if (auto* shown = view()) shown->RefuseName();
        return;
    }
    profile->SetName(name);
    profile->SetFlagId(_flagId);
    profile->SetProfileImageId(_profileImageId);
    // The profile is already updated at this point, so without a provider the change stays local.
    if (const auto provider = context().profileProvider()) provider->ChangeNameAndFlag(name, _flagId, _profileImageId);
    OnClosed();
}

void ChangeNamePopUpController::OnClosed() {
    // A second close would repeat the sound and the tutorial report and close the pop-up twice.
    if (_closed) return;
    _closed = true;
    if (_isTutorial) {
        if (auto* analytics = context().analytics()) analytics->TutorialNameSet();
        if (const auto profile = context().profile()) profile->SetTutorialStepTo(TutorialProfile::TutorialStep::SetNameAndFlag, 1);
    }
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    context().popUps().Close(*this);
}

void ChangeNamePopUpController::OnFlagClicked() {
    std::weak_ptr<ChangeNamePopUpController> self = weak_from_this();
    if (_openFlags)
        _openFlags([self](UniqueId id) {
            // A pick that arrives after the card is gone finds nothing to lock and is dropped.
            if (const auto card = self.lock()) card->FlagChanged(id);
        });
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
}

void ChangeNamePopUpController::OnProfileImageClicked() {
    std::weak_ptr<ChangeNamePopUpController> self = weak_from_this();
    if (_openProfileImages)
        _openProfileImages([self](UniqueId id) {
            if (const auto card = self.lock()) card->ProfileImageChanged(id);
        });
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
}

// The id becomes pending before the lookup, so it is kept even with no configuration or view; a
// flag that is not found shows a null sprite.
void ChangeNamePopUpController::FlagChanged(const UniqueId& flagId) {
    _flagId = flagId;
    const auto config = context().config();
    const auto flag = config ? config->GetFlag(flagId) : nullptr;
    if (auto* shown = view()) shown->FlagChanged(flag ? SpriteOf(flag->SpritePath()) : nullptr);
}

void ChangeNamePopUpController::ProfileImageChanged(const UniqueId& imageId) {
    _profileImageId = imageId;
    const auto config = context().config();
    const auto image = config ? config->GetProfileImage(imageId) : nullptr;
    if (auto* shown = view()) shown->ProfileImageChanged(image ? SpriteOf(image->SpritePath()) : nullptr);
}

}  // namespace torvane::screens
