/*
 * Builds the race HUD under a canvas and keeps its three view and controller pairs together. The
 * Create overloads narrow down to one that makes the root, the tag layer, the views and then the
 * controllers, which hold references to those views. Each frame Update advances the views, while
 * Draw renders the whole canvas. On destruction the controllers are dismissed and the world
 * badges, which live outside the canvas, are destroyed separately.
 */
#include "presentation/hud/RaceHudView.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/HudCommonView.h"
#include "presentation/hud/HudSprites.h"
#include "presentation/hud/HudTutorialView.h"
#include "presentation/hud/HudVersusView.h"
#include "presentation/hud/PlayerRaceTag.h"
#include "presentation/hud/PlayerTagHud.h"
#include "presentation/hud/WorldTagTemplates.h"
#include "race/ACircuitGameController.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Entity;
using platform::ui::RectTransform;

namespace {

Entity* Find(Entity& root, std::string_view path) {
    auto* found = root.transform()->Find(path);
    return found ? found->entity() : nullptr;
}

template <class T>
T* Part(Entity& root, std::string_view path) {
    Entity* object = Find(root, path);
    return object ? object->GetComponent<T>() : nullptr;
}

RectTransform& Stretched(Entity& object, Entity& parent) {
    auto& rect = RectTransform::Of(object);
    object.transform()->SetParent(parent.transform(), false);
    // Anchors at opposite corners with a zero size delta make the object exactly as large as its
    // parent, and it follows when the parent is resized.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

// A racer's badge from its template, in the layer under the HUD's views.
ARaceTag* MakeTag(RectTransform& layer) {
    // The widgets below are looked up by their names in this template, so renaming one there means
    // changing it here as well.
    const auto layout = platform::ui::UiTemplate::LoadOrThrow("hud/PlayerTagHud");
    platform::ui::UiInstance instance = layout->Instantiate(&layer);
    Entity& root = *instance.root();
    auto* tag = root.AddComponent<PlayerTagHud>();
    PlayerTagHud::Parts parts;
    parts.inScreenGroup = &instance.Object("_inScreenGroup");
    parts.outScreenGroup = &instance.Object("_outScreenGroup");
    parts.arrowGroup = &RectTransform::Of(instance.Object("_arrowGroup"));
    parts.arrowImage = &instance.Get<platform::ui::Image>("_arrowImage");
    parts.badge.name = &instance.Get<platform::ui::Text>("_name");
    parts.badge.position = &instance.Get<platform::ui::Text>("_position");
    parts.badge.background = &instance.Get<platform::ui::Image>("_bgImage");
    parts.badge.opponentBackground = &instance.Get<platform::ui::Image>("_bgImageOpponent");
    parts.badge.flag = &instance.Get<platform::ui::Image>("_flag");
    parts.badge.emojiGroup = &instance.Object("_emojiGroup");
    parts.badge.emoji = &instance.Get<platform::ui::Image>("_emoji");
    parts.badge.abilityGroup = &instance.Object("_abilityGroup");
    parts.badge.ability = &instance.Get<platform::ui::Image>("_ability");
    // The tag gets its widgets before it is handed out, because its Setup already needs them.
    tag->Bind(parts);
    return tag;
}

}  // namespace

RaceHudView* RaceHudView::Create(platform::ui::Canvas& canvas, const ACircuitGameController& race, Dependencies dependencies) {
    RaceInfo info;
    // Without a track the centre line and circuit flag keep their defaults, and the HUD is still
    // built from the match settings.
    if (const TrackController* track = race.GetTrackController()) {
        info.centreLine = track->CentarPath();
        info.isCircuit = track->IsCircuit();
    }
    info.numberOfLaps = race.GetMatchConfig().NumberOfLaps;
    info.online = race.Online();
    info.mode = race.GetMatchConfig().GameMode;
    return Create(canvas, info, std::move(dependencies));
}

RaceHudView* RaceHudView::Create(platform::ui::Canvas& canvas, const RaceInfo& race, Dependencies dependencies) {
    // Sprites are registered before any view or tag is created.
    HudSprites::Register();
    Entity* root = Entity::Create("RaceHud");
    auto& rect = Stretched(*root, *canvas.root().entity());
    // Racers' tags sit first, so every part of the HUD draws over them.
    auto& tags = Stretched(*Entity::Create("Tags"), *root);
    auto* hud = root->AddComponent<RaceHudView>();
    hud->_canvas = &canvas;
    hud->_cameraController = dependencies.cameraController;
    hud->_input = std::move(dependencies.input);

    // The views are created in this order after the tag layer, all under the same stretched root.
    hud->_commonView = &MakeView<HudCommonView>("HudCommonView", rect);
    hud->_versusView = &MakeView<HudVersusView>("HudVersusView", rect);
    hud->_tutorialView = &MakeView<HudTutorialView>("HudTutorialView", rect);
    hud->_versusView->SetCanvas(&canvas);
    if (dependencies.racerTag == RacerTag::World) {
        // World badges are created outside this HUD's hierarchy, so each is recorded for OnDestroy
        // to remove. The factory captures the HUD and must not be called after it is gone.
        hud->_versusView->SetTagFactory([hud] {
            PlayerRaceTag* tag = WorldTagTemplates::CreateRaceTag();
            hud->_worldTags.emplace_back(tag->entity());
            return tag;
        });
    } else {
        // What is captured is the layer object itself, not a local variable: tags is a reference,
        // so the factory stays usable after Create returns, as long as the layer exists.
        hud->_versusView->SetTagFactory([&tags] { return MakeTag(tags); });
    }
    // Shared ownership lets Controllers hand the same instances to the race while the HUD keeps
    // its own hold on them.
    hud->_common = std::make_shared<HudCommonController>(*hud->_commonView, std::move(dependencies.common));
    hud->_versus = std::make_shared<HudVersusController>(*hud->_versusView, std::move(dependencies.versus));
    hud->_tutorial = std::make_shared<HudTutorialController>(*hud->_tutorialView, std::move(dependencies.tutorial));

    // Every controller is set up before any is presented. The tutorial comes last because it
    // receives the versus controller and the input.
    hud->_common->Setup(race.centreLine, race.isCircuit, race.numberOfLaps);
    hud->_versus->Setup(race.online, hud->_cameraController);
    hud->_tutorial->Setup(hud->_input.get(), hud->_versus.get(), race.mode);
    hud->_common->Present(false);
    hud->_versus->Present(false);
    hud->_tutorial->Present(false);
    return hud;
}

RaceHudView* RaceHudView::Create(int screenWidth, int screenHeight, const RaceInfo& race, Dependencies dependencies) {
    platform::ui::Canvas& canvas = *platform::ui::Canvas::Create(screenWidth, screenHeight);
    // The canvas gets its size and scale before the HUD is built on it.
    FitScreen(canvas, screenWidth, screenHeight);
    return Create(canvas, race, std::move(dependencies));
}

void RaceHudView::FitScreen(platform::ui::Canvas& canvas, int screenWidth, int screenHeight) {
    // A screen without area would give a zero or negative scale, and the tags divide by that
    // scale, so the previous size is kept.
    if (screenWidth <= 0 || screenHeight <= 0) return;
    canvas.SetScreenSize(screenWidth, screenHeight);
    // The smaller ratio wins, so the reference layout fits both ways: a width ratio of 1.5 and a
    // height ratio of 1.2 give a scale of 1.2.
    const float scale = std::min(static_cast<float>(screenWidth) / kReferenceWidth, static_cast<float>(screenHeight) / kReferenceHeight);
    // Sets the scale only when it differs, so calling this repeatedly with the same size does not
    // reapply it.
    if (scale != canvas.scaleFactor()) canvas.SetScaleFactor(scale);
}

void RaceHudView::Draw(platform::render::Renderer& renderer) { _canvas->Render(renderer); }

IRaceScreens::HudControllers RaceHudView::Controllers() const {
    // Hands out shared pointers to the HUD's own controllers, not new ones, so callers act on the
    // views shown here.
    IRaceScreens::HudControllers controllers;
    controllers.Common = _common;
    controllers.Versus = _versus;
    controllers.Input = _input;
    controllers.Tutorial = _tutorial;
    return controllers;
}

void RaceHudView::Update() {
    const float deltaTime = platform::engine::Time::deltaTime();
    // All three views advance by the same frame time, read once.
    _commonView->Tick(deltaTime);
    _versusView->Tick(deltaTime);
    _tutorialView->Tick(deltaTime);
}

void RaceHudView::OnDestroy() {
    // The checks cover a HUD destroyed before Create had made its controllers.
    if (_common) _common->Dismiss();
    if (_versus) _versus->Dismiss();
    if (_tutorial) _tutorial->Dismiss();
    // Badges in the world are not under the canvas: they go with the HUD that made them.
    for (auto& tag : _worldTags) {
        // A badge that no longer exists yields null and is skipped, so none is destroyed twice.
        if (Entity* object = tag.Get()) platform::engine::Object::Destroy(object);
    }
}

}  // namespace torvane
