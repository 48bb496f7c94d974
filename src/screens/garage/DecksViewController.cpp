/*
 * Feeds the garage's deck screen: BuildModel turns one deck of the profile into a DecksModel, and
 * the view's events come back as clicks that switch the deck, its car or the open screen. The
 * methods share the index _deck, which BuildModel brings into range before ShowStage and SwitchCar
 * index the list with it. Inventory changes set up the whole screen again, while a changed deck or
 * a completed upgrade goes through RefreshPanels and updates four panels. The car itself stands on
 * a separate stage, whose camera AimStage fits to a window in the view. An upgrade runs as a
 * coroutine that may outlive the controller.
 */
#include "screens/garage/DecksViewController.h"

#include <algorithm>
#include <cmath>

#include "config/Localization.h"
#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/text/LocalizationManager.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/providers/StoreProvider.h"
#include "platform/engine/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "screens/garage/GarageCarSetupController.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"
#include "views/ShortLivedMessageViewController.h"
#include "views/tutorial/ITutorialHandController.h"
#include "views/tutorial/TutorialBlockerController.h"

namespace torvane::screens {

using TutorialStep = PrivateProfile::TutorialStep;

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
// The window's width over height the stage's camera pose was set for.
constexpr float kStageAspect = 2.2f;

// The text of a key with one argument: the strings are asked with it, as a text with a
// placeholder looked up alone does not format.
std::string LocalizedFormat(std::string_view key, int argument) {
    auto* strings = Oxbel::Modules::LocalizationManager::Instance();
    return strings ? strings->GetLocalizedString(key, std::to_string(argument)) : std::string(key);
}

// Items of the list other than the deck's that their cards would upgrade, and those new.
std::pair<int, int> CountOthers(const User::PlayerInventory::ItemList& items, const UniqueId& deckItem) {
    // An item counts as upgradable on its cards alone; the coin price is not looked at. With a
    // CardPrice of 20, an Amount of 20 counts and 19 does not.
    int upgradable = 0;
    int fresh = 0;
    for (const auto& item : items) {
        if (item->GetUniqueId() == deckItem) continue;
        const auto card = ReadPartCard(*item);
        if (card && card->NextLevel && !card->MaxedOut && item->Amount() >= card->CardPrice) ++upgradable;
        if (item->isNewAndFirstTime()) ++fresh;
    }
    return {upgradable, fresh};
}

// Owned cars by the unlock tour of their configuration, keeping the inventory's order otherwise.
User::PlayerInventory::ItemList OwnedCars(const User::PlayerInventory& inventory) {
    User::PlayerInventory::ItemList owned;
    for (const auto& car : inventory.GetAllCars()) {
        if (car->Owned()) owned.push_back(car);
    }
    // A car without a readable card sorts as tour 0. Tours 3, 1, 1 become 1, 1, 3, with the two
    // equal cars in their old order, so the previous and next buttons walk a steady sequence.
    std::stable_sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) {
        const auto ca = ReadPartCard(*a);
        const auto cb = ReadPartCard(*b);
        return (ca ? ca->TourUnlock : 0) < (cb ? cb->TourUnlock : 0);
    });
    return owned;
}

}  // namespace

// The deck on screen, which a caller may have named other than the profile's selected one: the
// upgrade is of the car the player sees.
const User::PlayerDeck& DecksViewController::ShownDeck(const PrivateProfile& profile) const {
    // The deck list must not be empty: with size 0 the upper bound would be -1, below the lower
    // one, which std::clamp does not allow. The callers test for an empty list first.
    return *profile.Decks()[static_cast<std::size_t>(std::clamp(_deck, 0, static_cast<int>(profile.Decks().size()) - 1))];
}

// The index and the navigation are stored before SetupScreen, because building the model reads
// _deck. The index may be out of range here; BuildModel clamps it.
void DecksViewController::Setup(views::IScreenContext& context, int deck, GarageNavigation navigation) {
    _deck = deck;
    _navigation = std::move(navigation);
    SetupScreen(context);
}

// The flag goes up first and stays up: an upgrade that ends after this, while something still
// holds the controller, sees it and leaves the view alone.
void DecksViewController::Dismiss() {
    _closed = true;
    AScreenController::Dismiss();
}

void DecksViewController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnCardClicked, [this](UniqueId id) { CardClicked(id); });
    Listen(shown->OnDeckClicked, [this](int index) { DeckClicked(index); });
    Listen(shown->OnPreviousCarClicked, [this] { PreviousCarClicked(); });
    Listen(shown->OnNextCarClicked, [this] { NextCarClicked(); });
    Listen(shown->OnCarUpgradeClicked, [this] { CarUpgradeClicked(); });
    Listen(shown->OnBack, [this] { BackClicked(); });
    // A moved window changes where the car is seen, not which car it is, so the camera is aimed
    // again without setting up the stage.
    Listen(shown->OnCarStageMoved, [this] { AimStage(); });
}

// Without a profile or decks the result is a default model. Building is not a pure read: it also
// corrects _deck and clears the new mark of the deck's car.
DecksModel DecksViewController::BuildModel() {
    DecksModel model;
    auto profile = context().profile();
    if (!profile || profile->Decks().empty()) return model;
    _deck = std::clamp(_deck, 0, static_cast<int>(profile->Decks().size()) - 1);
    // The aliasing constructor points at the deck list but shares ownership of the profile, so the
    // list stays alive as long as a model refers to it.
    model.Decks = std::shared_ptr<const std::vector<std::shared_ptr<User::PlayerDeck>>>(profile, &profile->Decks());
    model.SelectedDeck = _deck;
    const User::PlayerDeck& deck = *profile->Decks()[static_cast<std::size_t>(_deck)];
    const auto& inventory = profile->Inventory();

    int ownedCars = 0;
    for (const auto& car : inventory.GetAllCars()) {
        // The deck's own car is left out: a player who owns three cars, one of them on this deck,
        // gets 2.
        if (car->Owned() && car->GetUniqueId() != deck.GetCar()->GetUniqueId()) ++ownedCars;
    }
    model.OwnedCarsNumber = ownedCars;
    std::tie(model.UpgradesEngine, model.NewEngine) = CountOthers(inventory.GetAllEngines(), deck.GetEngine()->GetUniqueId());
    std::tie(model.UpgradesIntakes, model.NewIntakes) = CountOthers(inventory.GetAllIntakes(), deck.GetIntake()->GetUniqueId());
    std::tie(model.UpgradesBrakingSystems, model.NewBrakingSystems) =
        CountOthers(inventory.GetAllBrakingSystems(), deck.GetBrakingSystem()->GetUniqueId());
    std::tie(model.UpgradesGearboxes, model.NewGearboxes) = CountOthers(inventory.GetAllGearboxes(), deck.GetGearbox()->GetUniqueId());
    std::tie(model.UpgradesSuspensions, model.NewSuspensions) =
        CountOthers(inventory.GetAllSuspensions(), deck.GetSuspension()->GetUniqueId());

    const auto& car = *deck.GetCar();
    const auto carCard = ReadPartCard(car);
    const auto data = car.Data();
    // If the card or the car's data is missing, the title and upgrade panels keep their default
    // values, while power, parameters and parts are still filled below.
    if (carCard && data) {
        model.AbstractModel.Title = carCard->Title + "\n<size=-50>" + LocalizedText(data->Category()) + "</size>";
        model.AbstractModel.ThumbSprite = carCard->Thumb;
        // The card counts levels from zero and the panel from one, so level 0 becomes 1.
        model.AbstractModel.Level = carCard->Level + 1;
        model.AbstractModel.Weight = LocalizedText(UIStatsFactory(carCard->Current).GetWeightLabelKey());
        model.AbstractModel.NormalisedDifficulty = UIStatsFactory::GetNormalisedDifficulty(data->Config()->Difficulty());
        model.UpgradeModel.MaxedOut = carCard->MaxedOut;
        model.UpgradeModel.CanUpgrade = car.CanUpgradeWithItemsAndSoft(profile->Wallet());
        // A maxed out car has no next price, so both the coins and the cards asked for are given
        // as 0.
        model.UpgradeModel.UpgradeCost = carCard->MaxedOut ? 0 : carCard->SoftPrice;
        model.UpgradeModel.NextLevelCardAmount = carCard->MaxedOut ? 0 : carCard->CardPrice;
        model.UpgradeModel.CurrentLevelCardAmount = car.Amount();
        model.MaxedParams = carCard->Maxed;
        model.DefaultDeckName = DecksView::CutToUnits(carCard->Title, DecksView::InputLimit);
    }
    model.Power = deck.Power();
    model.DeckParams = deck.DeckParams();
    // Starts equal to the current parameters, so a car without a further level shows no gain in
    // the comparison.
    model.NextParams = model.DeckParams;
    if (carCard && !carCard->MaxedOut && carCard->NextLevel) model.NextParams = model.DeckParams + carCard->NextLevel->PartParams();
    // Opening the deck is the car's first sight.
    deck.GetCar()->SetIsNewAndFirstTime(false);

    // The order here fixes each part's index in model.Parts: the engine is 0, the gearbox 3, the
    // suspension 5. Changing it moves the parts to other indexes.
    const ItemData::BaseItem* parts[6] = {deck.GetEngine().get(),  deck.GetIntake().get(),         deck.GetBrakingSystem().get(),
                                          deck.GetGearbox().get(), deck.GetSteeringSystem().get(), deck.GetSuspension().get()};
    for (std::size_t i = 0; i < 6; ++i) model.Parts[i] = ReadPartCard(*parts[i]);
    return model;
}

void DecksViewController::SubscribeModel(views::EventHandles& handles) {
    auto profile = context().profile();
    if (!profile) return;
    auto& inventory = profile->Inventory();
    // A changed item can alter the slots and the counts of upgradable and new parts, which
    // RefreshPanels does not pass to the view, so the whole screen is set up again.
    const auto again = [this](ItemData::BaseItem&) { SetupScreen(context()); };
    handles.Subscribe(profile, inventory.ItemOwnedChanged(), again);
    handles.Subscribe(profile, inventory.ItemAmountChanged(), again);
    // The deck's car changed here, or came back after the server refused the change.
    handles.Subscribe(profile, profile->OnDeckChanged, [this](std::int32_t deck) {
        // Changes to decks that are not on screen are ignored. For the shown one the power is set
        // without its count, and the stage gets the new car.
        if (deck != _deck) return;
        RefreshPanels(false);
        ShowStage();
    });
}

void DecksViewController::ShowStage() {
    auto* stage = GarageCarSetupController::Find();
    auto profile = context().profile();
    auto* shown = view();
    if (!stage || !profile || !shown || profile->Decks().empty()) return;
    stage->Setup();
    const auto car = profile->Decks()[static_cast<std::size_t>(_deck)]->GetCar();
    // The paint is the car's position in the configuration's list: the third car gets 2. Without a
    // configuration it stays 0.
    std::size_t paint = 0;
    if (auto config = context().config()) {
        for (const auto& [id, data] : config->Cars()) {
            if (id == car->GetUniqueId()) break;
            ++paint;
        }
    }
    stage->ShowCar(car->Data(), paint);
    AimStage();
}

// The car shows through the screen's window on it.
void DecksViewController::AimStage() {
    auto* stage = GarageCarSetupController::Find();
    auto* shown = view();
    if (!stage || !shown) return;
    auto* camera = stage->_camera.Get();
    auto canvases = platform::engine::Object::FindAllOfType<platform::ui::Canvas>();
    if (!camera || canvases.empty()) return;
    const auto screen = canvases.front()->root().WorldRect();
    const auto window = shown->CarStageRect().WorldRect();
    // A canvas with no size yet would make the divisions below fail; the camera then keeps its
    // previous view.
    if (screen.width <= 0.0f || screen.height <= 0.0f) return;
    // The camera takes its rectangle as fractions of the screen. On a canvas 1920 wide starting at
    // 0, a window at x 480 and 960 wide gives x 0.25 and width 0.5.
    camera->rect = {(window.x - screen.x) / screen.width, (window.y - screen.y) / screen.height, window.width / screen.width,
                    window.height / screen.height};
    // The car keeps its width in a narrow window (a phone held upright): the view widens upward.
    if (window.height > 0.0f) {
        const float aspect = window.width / window.height;
        // The half width seen at kStageAspect is held fixed and divided by the real aspect to get
        // the vertical angle. With a Fov of 30, an aspect of 2.2 gives 30, 1.1 gives about 56, and
        // 0.4 would give about 112 but stops at 100. Windows wider than 2.2 keep the configured
        // Fov.
        const float halfWidth = std::tan(stage->_landscapeConfig.Fov * 0.5f * kDegToRad) * kStageAspect;
        const float fov = 2.0f * std::atan(halfWidth / aspect) / kDegToRad;
        camera->fieldOfView = std::clamp(fov, stage->_landscapeConfig.Fov, 100.0f);
    }
}

void DecksViewController::OnModelBuilt() {
    ShowStage();
    auto profile = context().profile();
    if (!profile) return;
    _upgradeTutorial = profile->GetTutorialSubStep(TutorialStep::Upgrade) == 1;
    // This runs again after later setups, so a blocker that is already held prevents a second one
    // from opening on top of it.
    if (!_upgradeTutorial || _tutorialBlocker || profile->Decks().empty()) return;
    // The tutorial waits until the car can really be upgraded; a later setup, such as after a
    // change in card amounts, tries again.
    if (!ShownDeck(*profile).GetCar()->CanUpgradeWithItemsAndSoft(profile->Wallet())) return;
    auto* shown = view();
    if (!shown) return;
    auto blocker = std::make_shared<views::TutorialBlockerController>(uiContext());
    blocker->Setup(&context(), &shown->UpgradeButtonRect(), [this] { CarUpgradeClicked(); }, nullptr, {});
    _tutorialBlocker = blocker;
    context().popUps().ShowPopUp(blocker);
    if (auto* hand = context().tutorialHand()) hand->GoToPosition(&shown->UpgradeButtonRect());
}

void DecksViewController::CardClicked(UniqueId itemId) {
    // The blocker is closed before leaving for the cards, so it does not stay over the next
    // screen.
    if (_upgradeTutorial && _tutorialBlocker) {
        context().popUps().Close(*_tutorialBlocker);
        _tutorialBlocker.reset();
    }
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_navigation.Cards) _navigation.Cards(itemId, _deck);
}

void DecksViewController::DeckClicked(int index) {
    auto profile = context().profile();
    // A tap on the deck already shown, or an index outside the list, does nothing and makes no
    // sound.
    if (!profile || index == _deck || index < 0 || index >= static_cast<int>(profile->Decks().size())) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    profile->SetSelectedDeckIndex(index);
    _deck = index;
    SetupScreen(context());
}

void DecksViewController::SwitchCar(int step) {
    auto profile = context().profile();
    auto provider = context().profileProvider();
    if (!profile || !provider) return;
    const auto cars = OwnedCars(profile->Inventory());
    if (cars.size() < 2) {
        ShowMessage(LocalizedText("short_lived_message.unlock_cars_to_equip_other"));
        return;
    }
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    const auto& current = profile->Decks()[static_cast<std::size_t>(_deck)]->GetCar()->GetUniqueId();
    const auto found = std::find_if(cars.begin(), cars.end(), [&](const auto& car) { return car->GetUniqueId() == current; });
    const auto count = static_cast<std::ptrdiff_t>(cars.size());
    std::ptrdiff_t index = 0;
    // If the deck's car is not among the owned ones, going back starts at the last car and going
    // forward at the first.
    if (found == cars.end()) {
        index = step < 0 ? count - 1 : 0;
    } else {
        // Adding count keeps the sum from going negative, as % would keep the sign. With 4 cars,
        // back from 0 gives (0 - 1 + 4) % 4 = 3, and forward from 3 gives 0.
        index = ((found - cars.begin()) + step + count) % count;
    }
    // Nothing is redrawn here: the deck's OnDeckChanged, subscribed in SubscribeModel, refreshes
    // the panels and the stage.
    EquipOnDeck(profile, cars[static_cast<std::size_t>(index)], _deck, provider);
}

// Builds a whole fresh model but hands it to four panels, leaving the part slots and deck
// selectors as they are.
void DecksViewController::RefreshPanels(bool animatePower) {
    auto* shown = view();
    if (!shown) return;
    const DecksModel fresh = BuildModel();
    shown->SetupPower(fresh, animatePower);
    shown->SetupPanelCarStats(fresh);
    shown->SetupPanelCarAbstract(fresh.AbstractModel);
    shown->SetupPanelCarUpgrade(fresh.UpgradeModel);
}

void DecksViewController::CarUpgradeClicked() {
    auto profile = context().profile();
    if (!profile || profile->Decks().empty()) return;
    const auto& car = *ShownDeck(*profile).GetCar();
    const auto card = ReadPartCard(car);
    if (!card) return;
    if (car.CanUpgradeWithItemsAndSoft(profile->Wallet())) {
        if (auto* audio = context().menuAudio()) audio->ButtonClick();
        // The tutorial moves on at the tap, without waiting for the upgrade's outcome.
        FinishUpgradeTutorial();
        UpgradeCar();
        return;
    }
    // The reasons are tested in order and one message is shown: maxed out, then cards, then coins.
    // A player short of both cards and coins is told about the cards.
    if (card->MaxedOut) {
        ShowMessage(LocalizedText("short_lived_message.item_maxed_out"));
        return;
    }
    // A price of 20 with 17 cards leaves 3, which fills the text's placeholder; exactly 1 missing
    // has a text of its own.
    const int missing = card->CardPrice - car.Amount();
    if (missing > 0) {
        ShowMessage(LocalizedFormat(
            missing == 1 ? "short_lived_message.collect_1_item_to_upgrade" : "short_lived_message.not_enough_cards_to_upgrade", missing));
        return;
    }
    if (!profile->Wallet().HasEnoughSoftCurrency(card->SoftPrice)) ShowMessage(LocalizedText("short_lived_message.not_enough_coins"));
}

void DecksViewController::FinishUpgradeTutorial() {
    if (!_upgradeTutorial) return;
    auto profile = context().profile();
    if (!profile) return;
    // OnModelBuilt opens the upgrade hint at sub-step 1, so storing 2 keeps it from coming back.
    profile->SetTutorialStepTo(TutorialStep::Upgrade, 2);
    if (_tutorialBlocker) {
        context().popUps().Close(*_tutorialBlocker);
        _tutorialBlocker.reset();
    }
    auto* shown = view();
    if (!shown) return;
    auto* backRect = &shown->BackButtonRect();
    auto blocker = std::make_shared<views::TutorialBlockerController>(uiContext());
    // The callback is kept by the blocker itself, so capturing a shared pointer would make a cycle
    // that never frees it.
    std::weak_ptr<views::TutorialBlockerController> weak = blocker;
    blocker->Setup(
        &context(), backRect,
        [this, weak] {
            if (auto open = weak.lock()) context().popUps().Close(*open);
            if (auto* hand = context().tutorialHand()) hand->Hide();
            BackClicked();
        },
        [this, backRect] {
            if (auto* hand = context().tutorialHand()) hand->GoToPosition(backRect);
        },
        {LocalizedText("tutorial.upgrade_after")});
    _tutorialBlocker = blocker;
    context().popUps().ShowPopUp(blocker);
}

void DecksViewController::UpgradeCar() {
    auto profile = context().profile();
    if (!profile || profile->Decks().empty()) return;
    auto car = profile->Inventory().GetItem(ShownDeck(*profile).GetCar()->GetUniqueId());
    // Counted before the coroutine starts, since RunUpgrade takes it off again when the upgrade
    // ends.
    ++_upgrading;
    // The controller must be owned by a shared_ptr: otherwise weak_from_this is empty, the lock in
    // RunUpgrade fails and the count never drops.
    static_cast<void>(RunUpgrade(weak_from_this(), UpgradeItem(context().store(), context().storeProvider(), profile, std::move(car))));
}

// Static, with the controller passed weakly: a member coroutine would keep a bare this across the
// wait, which dangles if the screen is destroyed meanwhile.
Task<void> DecksViewController::RunUpgrade(std::weak_ptr<DecksViewController> self, Task<UpgradeOutcome> upgrade) {
    const UpgradeOutcome outcome = co_await upgrade;
    auto controller = self.lock();
    if (!controller) co_return;
    // Lowered before the test for a closed screen, so UpgradesInFlight is also right after a
    // dismissal.
    --controller->_upgrading;
    if (controller->_closed) co_return;
    // Any other outcome leaves the panels untouched. This is the one refresh that asks for the
    // power to count to its new value.
    if (outcome == UpgradeOutcome::Done) controller->RefreshPanels(true);
}

void DecksViewController::BackClicked() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    if (_navigation.Home) _navigation.Home();
}

void DecksViewController::ShowMessage(const std::string& text) {
    auto message = std::make_shared<views::ShortLivedMessageViewController>(uiContext());
    message->Setup(text, nullptr);
    message->Present(false);
}

}  // namespace torvane::screens
