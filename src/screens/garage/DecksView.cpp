/*
 * Draws one deck: its car, power, stats, six part cards and the deck selectors. OnAttached binds
 * the widgets and saves their anchors; Setup then fills them from a model and can be repeated.
 * Update does three separate jobs: it rearranges the layout when the screen turns, reports when
 * the car's stage moves, and advances the count that SetupPower starts. Deck names are read from
 * and saved to PreferenceStore under a key made from the deck's index.
 */
#include "screens/garage/DecksView.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/text/Utf8.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::engine::Entity;
using platform::engine::PreferenceStore;
using platform::ui::RectTransform;

namespace {

// The order matches DecksModel::Parts, the counts in SetupSlots and the last six entries of the
// table in Arrange; all are joined by index.
constexpr const char* kSlotReferences[6] = {"_engineItem",  "_intakeItem",         "_brakingSystemItem",
                                            "_gearboxItem", "_steeringSystemItem", "_suspensionItem"};
constexpr int kDeckSelectors = 3;

}  // namespace

// Keeps whole characters up to a limit in UTF-16 units, where a code point from 0x10000 up takes
// two. With a limit of 2, a letter followed by 0x1F600 needs 1 + 2 = 3, so just the letter is
// kept. Cutting stops at the first character that does not fit, even if a later one would.
std::string DecksView::CutToUnits(std::string_view text, int units) {
    std::string kept;
    int used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t codePoint = platform::engine::NextCodePoint(text, i);
        const int size = codePoint >= 0x10000 ? 2 : 1;
        if (used + size > units) break;
        used += size;
        platform::engine::AppendCodePoint(kept, codePoint);
    }
    return kept;
}

void DecksView::OnAttached() {
    Entity* stats = nullptr;
    Entity* abstract = nullptr;
    views::ViewBinder binder(instance());
    binder.Bind("_carTitle", _carTitle)
        .Bind("_powerValue", _powerValue)
        .Bind("_carThumb", _carThumb)
        .Bind("_deckName", _deckName)
        .Bind("_activePreviousCarButton", _activePreviousCarButton)
        .Bind("_activeNextCarButton", _activeNextCarButton)
        .Bind("_fadedPreviousCarButton", _fadedPreviousCarButton)
        .Bind("_fadedNextCarButton", _fadedNextCarButton)
        .Bind("_upgradeEnable", _upgradeEnable)
        .Bind("_backButtonRect", _backButtonRect)
        .Bind("_carStage", _carStage)
        .Bind("_stats", stats)
        .Bind("_abstract", abstract);
    std::array<Entity*, 6> slotObjects{};
    for (int i = 0; i < 6; ++i) binder.Bind(kSlotReferences[i], slotObjects[static_cast<std::size_t>(i)]);
    _selectedDecks.assign(kDeckSelectors, nullptr);
    _deckButtons.assign(kDeckSelectors, nullptr);
    for (int i = 0; i < kDeckSelectors; ++i) {
        binder.Bind("_selectedDeck" + std::to_string(i), _selectedDecks[static_cast<std::size_t>(i)]);
        binder.Bind("_deck" + std::to_string(i), _deckButtons[static_cast<std::size_t>(i)]);
    }
    binder.Check();
    _stats.Bind(*stats);
    _abstract.Bind(*abstract);
    // Arrange pairs _arranged with its table by position, so these come first, in this order, and
    // the slots follow. The anchors saved are the template's own, put back when the screen is
    // wide.
    for (const char* path : {"Car", "Deck", "Parts", "BgRight", "BgCarTop", "Bg"}) {
        if (auto* found = instance().root()->transform()->Find(path)) {
            auto& rect = RectTransform::Of(*found->entity());
            _arranged.push_back({&rect, rect.anchorMin(), rect.anchorMax()});
        }
    }
    for (Entity* slot : slotObjects) {
        auto& rect = RectTransform::Of(*slot);
        _arranged.push_back({&rect, rect.anchorMin(), rect.anchorMax()});
    }

    const auto card = platform::ui::UiTemplate::LoadOrThrow(CardItem::kTemplateName);
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _slots[i] = &CardItem::On(card->Instantiate(&RectTransform::Of(*slotObjects[i])));
        _slots[i]->EventCardClicked.Subscribe([this](UniqueId id) { OnCardClicked.Invoke(id); });
    }
    for (int i = 0; i < kDeckSelectors; ++i) OnClick("_deck" + std::to_string(i), [this, i] { DeckClicked(i); });
    OnClick("_previousCarButton", [this] { OnPreviousCarClicked.Invoke(); });
    OnClick("_nextCarButton", [this] { OnNextCarClicked.Invoke(); });
    OnClick("_upgradeButton", [this] { OnCarUpgradeClicked.Invoke(); });
    OnClick("_backButton", [this] { Back(); });
    _deckName->characterLimit = InputLimit;
    _deckName->onEndEdit.Subscribe([this](const std::string& name) { DeckNameChanged(name); });
}

void DecksView::Setup(const DecksModel& model) {
    _selectedDeck = model.SelectedDeck;
    const int decks = model.Decks ? static_cast<int>(model.Decks->size()) : 0;
    for (int i = 0; i < kDeckSelectors; ++i) {
        _selectedDecks[static_cast<std::size_t>(i)]->SetActive(i == _selectedDeck);
        _deckButtons[static_cast<std::size_t>(i)]->SetActive(i < decks);
    }
    // Without animation, so a newly shown deck gets its number at once and a count still running
    // for the earlier one ends.
    SetupPower(model, false);
    const std::string key = DeckNameKeyOf(_selectedDeck);
    // A saved name wins over the default even when it is empty, as the test is for the key and not
    // the text.
    _deckName->SetTextWithoutNotify(PreferenceStore::HasKey(key) ? PreferenceStore::GetString(key) : model.DefaultDeckName);
    SetupPanelCarStats(model);
    SetupPanelCarAbstract(model.AbstractModel);
    SetupPanelCarUpgrade(model.UpgradeModel);
    SetupSlots(model);
    SetupCarButtons(model);
}

// Writes the power, or starts a count toward it from the number on screen, so a count cut short
// goes on from the value last drawn. The value is written directly when nothing would change or
// when the text is not a whole number: from_chars reads 12 from "12a", which is why the end
// pointer is compared too.
void DecksView::SetupPower(const DecksModel& model, bool animate) {
    _counting = false;
    int from = 0;
    const std::string& shown = _powerValue->text();
    const auto parsed = std::from_chars(shown.data(), shown.data() + shown.size(), from);
    if (!animate || parsed.ec != std::errc() || parsed.ptr != shown.data() + shown.size() || from == model.Power) {
        _powerValue->SetText(std::to_string(model.Power));
        return;
    }
    _counting = true;
    _countElapsed = 0.0f;
    _countFrom = from;
    _countTo = model.Power;
}

void DecksView::Arrange(bool upright) {
    using platform::engine::Vector2;
    // Upright: the car over the stats over the parts, three parts to a row; the cut-out of the
    // background follows the car's window.
    static const std::pair<Vector2, Vector2> stacked[] = {
        {{0.0f, 0.60f}, {1.0f, 0.93f}},   {{0.0f, 0.31f}, {1.0f, 0.60f}},       {{0.0f, 0.07f}, {1.0f, 0.31f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},     {{0.0f, 0.8772f}, {1.0f, 1.0f}},      {{0.0f, 0.0f}, {1.0f, 0.7551f}},
        {{0.0f, 0.5f}, {1.0f / 3, 1.0f}}, {{1.0f / 3, 0.5f}, {2.0f / 3, 1.0f}}, {{2.0f / 3, 0.5f}, {1.0f, 1.0f}},
        {{0.0f, 0.0f}, {1.0f / 3, 0.5f}}, {{1.0f / 3, 0.0f}, {2.0f / 3, 0.5f}}, {{2.0f / 3, 0.0f}, {1.0f, 0.5f}},
    };
    // The fourth entry has both anchors in one corner, so it stretches over nothing. The fifth and
    // sixth leave the band from 0.7551 to 0.8772 of the height to neither.
    for (std::size_t i = 0; i < _arranged.size(); ++i) {
        const auto& part = _arranged[i];
        if (upright && i < std::size(stacked)) {
            part.rect->SetAnchors(stacked[i].first, stacked[i].second);
        } else {
            part.rect->SetAnchors(part.min, part.max);
        }
    }
}

void DecksView::Update() {
    // While the root has no width the choice of layout waits. Equal sides count as wide.
    if (const auto root = RectTransform::Of(*instance().root()).rect(); root.width > 0.0f) {
        const int upright = root.height > root.width ? 1 : 0;
        if (upright != _upright) {
            _upright = upright;
            Arrange(upright == 1);
        }
    }
    const auto stage = CarStageRect().WorldRect();
    const float now[4] = {stage.x, stage.y, stage.width, stage.height};
    // Compared exactly, so a change in place or size is reported and a still stage is not.
    if (!std::equal(std::begin(now), std::end(now), std::begin(_stageRect))) {
        std::copy(std::begin(now), std::end(now), std::begin(_stageRect));
        OnCarStageMoved.Invoke();
    }
    if (!_counting) return;
    _countElapsed += platform::engine::Time::deltaTime();
    // Held at 1 so that a long frame cannot overshoot. From 100 to 180, t = 0.5 gives 100 + 40 =
    // 140; a falling count works the same way with a negative difference.
    const float t = std::min(1.0f, _countElapsed / PowerCountSeconds);
    const int value = _countFrom + static_cast<int>(static_cast<float>(_countTo - _countFrom) * t);
    _powerValue->SetText(std::to_string(t >= 1.0f ? _countTo : value));
    if (t >= 1.0f) _counting = false;
}

void DecksView::DeckNameChanged(const std::string& newName) {
    // The key comes from _selectedDeck, so that must still be the deck whose name was edited.
    PreferenceStore::SetString(DeckNameKeyOf(_selectedDeck), newName);
    PreferenceStore::Save();
}

void DecksView::SetupPanelCarStats(const DecksModel& model) {
    _stats.SetupCurrentAndNext(model.DeckParams, model.NextParams, model.MaxedParams);
}

void DecksView::SetupPanelCarAbstract(const PanelCarAbstractModel& model) {
    _carTitle->SetText(model.Title);
    _carThumb->SetSprite(model.ThumbSprite);
    _abstract.SetDifficulty(model.NormalisedDifficulty);
    _abstract.SetLevel(model.LevelKey, model.Level);
    _abstract.SetWeightLabel(model.Weight);
}

void DecksView::SetupPanelCarUpgrade(const CarUpgradeModel& model) {
    _abstract.SetUpgradeAmount(0, model.NextLevelCardAmount, model.CurrentLevelCardAmount);
    // Tested first, so a car at its top level is shown as such even if CanUpgrade is set as well.
    if (model.MaxedOut) {
        _abstract.SetMaxedUpgrade();
    } else if (model.CanUpgrade) {
        _abstract.SetUpgradable(model.UpgradeCost);
    } else {
        _abstract.SetNotUpgradable(model.UpgradeCost);
    }
}

void DecksView::SetupSlots(const DecksModel& model) {
    // The model has no counts for steering systems; the 0 in their place keeps the others in step
    // with _slots.
    const int upgrades[6] = {model.UpgradesEngine,     model.UpgradesIntakes, model.UpgradesBrakingSystems, model.UpgradesGearboxes, 0,
                             model.UpgradesSuspensions};
    const int news[6] = {model.NewEngine, model.NewIntakes, model.NewBrakingSystems, model.NewGearboxes, 0, model.NewSuspensions};
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const auto& part = model.Parts[i];
        // A slot without a part hides its card and skips Setup, so the card is filled again when a
        // part returns.
        _slots[i]->entity()->SetActive(part.has_value());
        if (part) _slots[i]->Setup(*part, false, part->Owned, upgrades[i], news[i]);
    }
}

void DecksView::SetupCarButtons(const DecksModel& model) {
    // The arrows need another owned car to go to; otherwise the faded pair stands in their place.
    const bool others = model.OwnedCarsNumber > 0;
    _activePreviousCarButton->SetActive(others);
    _activeNextCarButton->SetActive(others);
    _fadedPreviousCarButton->SetActive(!others);
    _fadedNextCarButton->SetActive(!others);
}

RectTransform& DecksView::UpgradeButtonRect() const { return RectTransform::Of(*_upgradeEnable); }
RectTransform& DecksView::BackButtonRect() const { return RectTransform::Of(*_backButtonRect); }
RectTransform& DecksView::CarStageRect() const { return RectTransform::Of(*_carStage); }

}  // namespace torvane::screens
