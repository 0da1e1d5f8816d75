/*
 * Runs one chest-room visit on screen, from freezing the game to giving its time back. BindWidgets
 * must come first; Show then starts a fresh ChestRoomVisit and builds one card per chest. Clicks
 * go to the visit, which decides whether they count, and Refresh redraws every card, text and
 * button from its state. When the openings run out, the offer of a rewarded video and the button
 * back appear, and a watched video gives the same visit more attempts. While the video's answer is
 * awaited, `videoAsked` locks the chests and both buttons.
 */
#include "ui/chestroom/UIChestRoomPopup.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "meta/rewards/ChestRoomController.h"
#include "player/Player.h"
#include "publisher/MetaServices.h"
#include "publisher/PerformanceManager.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"

#include <array>
#include <string>

namespace Wavecity {

namespace {
// Names the offer both when its button is reported as shown and when the video is requested. The
// label's localization key in Refresh is spelled alike but is a separate string.
constexpr std::string_view kMoreUnlocksPlacement = "chest_room_more_unlocks";

bool RewardedVideoAvailable() {
    MetaServices* services = MetaServices::Instance();
    return services && services->IsRewardedVideoAvailable();
}
} // namespace

void UIChestRoomPopup::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
    v.Field("chestLayout", chestLayout);
    v.Field("closedThumbnail", closedThumbnail);
    v.Field("defaultThumbnail", defaultThumbnail);
}

// "title" is demanded of the layout although BindWidgets fetches no pointer to it.
std::span<const std::string_view> UIChestRoomPopup::RequiredBindings() {
    static constexpr std::string_view kNames[] = {"title",  "hint",         "keys",
                                                  "chests", "moreAttempts", "continue"};
    return kNames;
}

// Checked by BuildCards for each chest; a missing name is logged and the chest is still made.
std::span<const std::string_view> UIChestRoomPopup::RequiredChestBindings() {
    static constexpr std::string_view kNames[] = {"thumb", "amount"};
    return kNames;
}

void UIChestRoomPopup::BindWidgets(Engine::Widget& parent, Engine::Canvas* c) {
    canvas = c;
    const Engine::WidgetBindings bound = BuildLayout(parent, RequiredBindings());
    texts.Collect(layout, bound.root);
    chestRow = bound.Find("chests");
    hintText = bound.Get<Engine::TextWidget>("hint");
    keysText = bound.Get<Engine::TextWidget>("keys");
    moreButton = bound.Get<Engine::ButtonWidget>("moreAttempts");
    continueButton = bound.Get<Engine::ButtonWidget>("continue");
    // The click handlers hold a handle, so a click that comes after the component is gone does
    // nothing.
    const Engine::ComponentHandle<UIChestRoomPopup> self(this);
    if (moreButton)
        moreButton->onClick.Add([self] {
            if (UIChestRoomPopup* p = self.Get()) p->MoreAttemptsButtonClicked();
        });
    if (continueButton)
        continueButton->onClick.Add([self] {
            if (UIChestRoomPopup* p = self.Get()) p->Hide();
        });
    // The screen is built once and starts hidden.
    if (widget) widget->active = false;
}

bool UIChestRoomPopup::IsShowing() const {
    return shown;
}

// The player's object is handed to the visit when a chest is opened; it is null when there is no
// run or no player in it.
Engine::SceneObject* UIChestRoomPopup::PlayerObject() const {
    const CoreController* c = core.Get();
    Player* player = c ? c->CurrentPlayer.Get() : nullptr;
    return player ? &player->Object() : nullptr;
}

void UIChestRoomPopup::Show() {
    ChestRoomController* room = chestRoom.Get();
    // The test of `shown` also protects the saved time scale: a second Show would read the frozen
    // 0 and Hide would then leave the game stopped.
    if (!room || shown) return;
    Toolkit::UIMenuBase::Show();
    shown = true;
    ++visits;
    InputController::AddBlocker(Object().Handle());
    if (PerformanceManager* quality = PerformanceManager::Instance()) quality->StopRecord();
    timeScaleBefore = GetScene().GetTime().TimeScale();
    GetScene().GetTime().SetTimeScale(0);
    // Replaces the former visit and with it its chests and attempts. BuildCards and Refresh both
    // read the visit, so it has to exist before they run.
    visit.emplace(*room);
    offerReported = false;
    videoAsked = false;
    texts.Localize();
    BuildCards();
    Refresh();
    // Comes after Refresh because the choice depends on which buttons Refresh has just made active
    // and interactable.
    FocusFirst();
}

// Undoes what Show did: recording, blocker, focus and time scale, so a game running at 0.5 goes
// back to 0.5 and not to 1. The visit is kept until the next Show replaces it.
void UIChestRoomPopup::Hide() {
    if (!shown) return;
    shown = false;
    if (PerformanceManager* quality = PerformanceManager::Instance()) quality->StartRecord();
    InputController::RemoveBlocker(Object().Handle());
    focus.ClearScope();
    GetScene().GetTime().SetTimeScale(timeScaleBefore);
    Toolkit::UIMenuBase::Hide();
}

// Returns true whether or not it closes; with openings left or a video awaited, the key has no
// other effect.
bool UIChestRoomPopup::OnBack() {
    // Leaving is the button that shows once nothing is left to open.
    if (shown && visit && visit->Finished() && !videoAsked) Hide();
    return true;
}

void UIChestRoomPopup::Update() {
    // The back key reaches OnBack through the interface's menus.
    if (shown && input && canvas) focus.HandleInput(*input);
}

void UIChestRoomPopup::BuildCards() {
    cards.clear();
    if (!chestRow || !visit) return;
    // The cards of the last visit go first, otherwise the row would grow with every visit.
    chestRow->RemoveAllChildren();
    for (size_t i = 0; i < visit->Chests().size(); ++i) {
        const Engine::WidgetBindings bound =
            Engine::BuildWidgets(chestLayout, *chestRow, Toolkit::UIText::Localize);
        // A missing picture or amount is only logged: its pointer stays null and Refresh skips it.
        for (const std::string& missing : bound.Missing(RequiredChestBindings()))
            Engine::Log::Error("UIChestRoomPopup: the chest layout binds no widget \"{}\"", missing);
        Card card;
        card.root = dynamic_cast<Engine::ButtonWidget*>(bound.root);
        // The button is what gets clicked and focused, so building stops here; cards made before
        // this one remain.
        if (!card.root) {
            Engine::Log::Error("UIChestRoomPopup: a chest must be a button");
            return;
        }
        card.root->SetName("Chest" + std::to_string(i));
        card.thumb = bound.Get<Engine::ImageWidget>("thumb");
        card.amount = bound.Get<Engine::TextWidget>("amount");
        const Engine::ComponentHandle<UIChestRoomPopup> self(this);
        // The index is captured by value and is the chest's place in the visit's list; the first
        // card, "Chest0", opens chest 0.
        card.root->onClick.Add([self, i] {
            if (UIChestRoomPopup* p = self.Get()) p->OnChooseChest(i);
        });
        cards.push_back(card);
    }
}

void UIChestRoomPopup::OnChooseChest(size_t chest) {
    if (!shown || !visit) return;
    // The visit may refuse by returning null, and then nothing is counted or redrawn.
    const ChestRoomVisit::Chest* opened = visit->Open(chest, PlayerObject());
    if (!opened) return;
    ++chestsOpened;
    Refresh();
    // The focus stays on a chest that can still be opened, else on what is left to press.
    if (visit->Finished()) FocusFirst();
}

void UIChestRoomPopup::MoreAttemptsButtonClicked() {
    // A second click while an answer is awaited ends here, so one offer cannot start two videos.
    if (!shown || !visit || videoAsked || !visit->CanOfferMoreAttempts(RewardedVideoAvailable())) return;
    MetaServices* services = MetaServices::Instance();
    if (!services) return;
    // Set before the request: if the service answered at once, setting it afterwards would
    // overwrite the callback's false and leave the screen locked.
    videoAsked = true;
    Refresh();
    const Engine::ComponentHandle<UIChestRoomPopup> self(this);
    services->ShowRewardedVideo(
        [self](bool watched) {
            UIChestRoomPopup* p = self.Get();
            if (!p) return;
            // Cleared for either answer, so that the Refresh below unlocks the buttons again even
            // when the video was not watched.
            p->videoAsked = false;
            // The keys come from the offer's button, a widget rather than a scene object: no origin.
            if (watched && p->shown && p->visit) p->visit->GrantMoreAttempts(nullptr);
            p->Refresh();
            p->FocusFirst();
        },
        kMoreUnlocksPlacement);
}

std::vector<Engine::ButtonWidget*> UIChestRoomPopup::ChestButtons() const {
    std::vector<Engine::ButtonWidget*> out;
    for (const Card& card : cards)
        out.push_back(card.root);
    return out;
}

std::string UIChestRoomPopup::HintText() const {
    return hintText && hintText->active ? hintText->Text() : std::string();
}

// Derives the whole picture from the visit and `videoAsked`, so it can be called after any change.
// Only the report of the offer is limited to once.
void UIChestRoomPopup::Refresh() {
    if (!visit) return;
    const bool finished = visit->Finished();
    // Bounded by both lists, since BuildCards may have stopped early and left fewer cards than
    // chests.
    for (size_t i = 0; i < cards.size() && i < visit->Chests().size(); ++i) {
        const ChestRoomVisit::Chest& chest = visit->Chests()[i];
        Card& card = cards[i];
        card.root->interactable = !chest.revealed && !finished && !videoAsked;
        if (card.thumb)
            card.thumb->sprite = !chest.revealed                  ? closedThumbnail
                                 : chest.reward.thumbnail.empty() ? defaultThumbnail
                                                                  : chest.reward.thumbnail;
        if (card.amount) {
            card.amount->active = chest.revealed;
            card.amount->SetText(chest.revealed ? std::to_string(chest.reward.currencies) : std::string());
        }
    }
    if (hintText) {
        hintText->active = !finished;
        hintText->SetText(Toolkit::UIText::LocalizeFormat("chest_room_choose_cards",
                                                          std::array{std::to_string(visit->OpeningsLeft())}));
    }
    if (keysText) {
        const ChestRoomController* room = chestRoom.Get();
        keysText->SetText(Toolkit::UIText::LocalizeFormat(
            "chest_room_keys", std::array{std::to_string(room ? room->GetChestKeysCount() : 0)}));
    }
    const bool offer = finished && visit->CanOfferMoreAttempts(RewardedVideoAvailable());
    if (moreButton) {
        // The button stays visible but dead while the video is awaited, even if the offer itself
        // no longer holds.
        moreButton->active = offer || videoAsked;
        moreButton->interactable = !videoAsked;
        if (auto* label = moreButton->FindAs<Engine::TextWidget>("Label"))
            label->SetText(Toolkit::UIText::LocalizeFormat(
                "chest_room_more_unlocks", std::array{std::to_string(visit->GainedAttempts())}));
        // Refresh runs many times in a visit; the flag, reset by Show, keeps the report to one per
        // visit, also after a video that was not watched.
        if (offer && !offerReported) {
            offerReported = true;
            if (MetaServices* services = MetaServices::Instance())
                if (IPublisherKit* kit = services->Kit())
                    kit->RewardedVideoButtonShown(kMoreUnlocksPlacement);
        }
    }
    if (continueButton) {
        // Shows beside the offer as well; if granted attempts make the visit unfinished again, it
        // disappears and the chests come back.
        continueButton->active = finished;
        continueButton->interactable = !videoAsked;
    }
}

void UIChestRoomPopup::FocusFirst() {
    if (!canvas || !widget || !shown) return;
    focus.SetScope(*canvas, *widget);
    // The offer first when it shows, else the first chest that opens, else the way back.
    const std::vector<Engine::ButtonWidget*> all = focus.Focusables();
    // Fallback for when neither the offer nor an openable chest is found; with no focusable button
    // at all it is null.
    Engine::ButtonWidget* first = all.empty() ? nullptr : all.front();
    for (Engine::ButtonWidget* b : all)
        if (b == moreButton) first = b;
    if (first != moreButton)
        for (const Card& card : cards)
            if (card.root->interactable) {
                first = card.root;
                break;
            }
    focus.Focus(first);
}

} // namespace Wavecity
