/*
 * Builds a table of rows around the player and plays the climb after a run that changed the rank.
 * BuildTable places the rows at their old ranks and enters Waiting; Update then calls StartClimb
 * after the delay, moves the rows, and finishes with EndClimb. Slots and table.rows share their
 * indices, while a slot's own index tells its current place and may change. The content widget
 * moves against the player's row, which therefore stays in the middle of the window as the others
 * slide past.
 */
#include "ui/screens/UILeaderboard.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "meta/AppController.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "meta/leaderboard/NamesDef.h"
#include "meta/leaderboard/UnitNumberTool.h"
#include "toolkit/menus/UIText.h"
#include "toolkit/random/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Wavecity {

namespace {
// The table's window: what lies outside it is cut off when drawn.
class ClipWidget : public Engine::Widget {
public:
    using Widget::Widget;
    bool ClipsChildren() const override { return true; }
};
// The player's row is drawn 12% larger while it climbs; EndClimb sets it back to 1.
constexpr float kBigScale = 1.12f;
} // namespace

void UILeaderboard::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("slotPrefab", slotPrefab);
    v.Field("playerSlotPrefab", playerSlotPrefab);
    v.Field("namesDef", namesDef);
    v.Field("playerIconColor", playerIconColor);
    v.Field("othersIconColor", othersIconColor);
    v.Field("startMoveDelay", startMoveDelay);
    v.Field("yDelta", yDelta);
    v.Field("moveUpDuration", moveUpDuration);
    v.Field("moveSpeed", moveSpeed);
}

std::span<const std::string_view> UILeaderboard::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {"title", "slots", "summary"};
    return kNames;
}

// The content has no size and is anchored at the clip's centre, so moving it by minus a row's
// height brings that row to the middle. Without a "slots" widget content stays null and BuildTable
// does nothing.
void UILeaderboard::OnBound() {
    Engine::Widget* view = Bound("slots");
    if (!view) return;
    auto& clip = view->Add<ClipWidget>("Clip");
    clip.Stretch();
    content = &clip.Add<Engine::Widget>("Content");
    content->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    content->sizeDelta = {0, 0};
}

void UILeaderboard::Show() {
    UIMenu::Show();
    BuildTable();
}

void UILeaderboard::Hide() {
    // Leaving early still settles the table and clears the last result, before the callback runs,
    // so the same climb is not played again.
    if (phase != Phase::Done) EndClimb();
    UIMenu::Hide();
    if (callBack) callBack();
}

bool UILeaderboard::OnBack() {
    if (!IsShowing()) return false;
    BackToMenu();
    return true;
}

// Finds the text by the name "Rank", which BuildTable gives it; a row without such a child still
// has its number updated.
void UILeaderboard::ShowRank(Slot& slot, int32_t rank) {
    slot.rank = rank;
    if (auto* text =
            slot.widget ? dynamic_cast<Engine::TextWidget*>(slot.widget->FindByName("Rank")) : nullptr)
        text->SetText("#" + std::to_string(rank));
}

void UILeaderboard::BuildTable() {
    AppController* app = appController.Get();
    LeaderboardController* board = app ? app->GetLeaderboardController() : nullptr;
    if (!board || !content) return;
    const int32_t rank = board->GetCurrentRank(), score = board->GetCurrentScore();
    // With no stored result, old and new rank are equal, which leads to the standing table at the
    // end of this method.
    result = board->LastGameResult.value_or(GameResult{rank, rank, score, score});
    content->RemoveAllChildren();
    slots.clear();
    playerSlot = -1;

    const double now = GetTime().Now();
    // The time is renewed at each build, so the delay counts from the last one: openings at 100,
    // 108 and 116 s all keep one seed with the default 10 s. A seed of 0 forces a new draw.
    if (currentRandomSeed == 0 || now - lastRandomTime > changeRandomDelay)
        currentRandomSeed = Toolkit::Random().Next();
    lastRandomTime = now;
    Toolkit::Random random(currentRandomSeed);
    const NamesDef* names = namesDef.Get();
    table = BuildLeaderboardTable(
        result, names ? names->GetNames(NameSex::Neutral) : std::vector<std::string>{}, random,
        int32_t(othersIconColor.size()), Toolkit::UIText::Localize("leaderboard_unknown_name"));
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const LeaderboardRow& row = table.rows[i];
        Engine::WidgetNode node = row.player ? playerSlotPrefab : slotPrefab;
        node.name = row.player ? "Player" : "Row" + std::to_string(i);
        const Engine::WidgetBindings b = Engine::BuildWidgets(node, *content, Toolkit::UIText::Localize);
        Slot slot;
        slot.widget = b.root;
        slot.index = int32_t(i);
        slot.targetY = yDelta * float(i);
        slot.widget->anchoredPosition = {0, slot.targetY};
        if (b.root) {
            // Children named as the look binds them, so the rank can be rewritten later.
            if (auto* t = b.Get<Engine::TextWidget>("rank")) t->SetName("Rank");
            if (auto* t = b.Get<Engine::TextWidget>("name")) t->SetText(row.name);
            if (auto* t = b.Get<Engine::TextWidget>("score"))
                t->SetText(UnitNumberTool::GetUnitScore(row.score));
            // colorIdx is used unchecked, so it must stay below the colour count handed to
            // BuildLeaderboardTable above.
            if (auto* icon = b.Get<Engine::ImageWidget>("icon"))
                icon->color = row.player                ? playerIconColor
                              : othersIconColor.empty() ? Engine::Color::White()
                                                        : othersIconColor[size_t(row.colorIdx)];
        }
        slots.push_back(slot);
        // Takes the stored copy, because ShowRank also writes the rank into the slot.
        ShowRank(slots.back(), row.rank);
        if (row.player) playerSlot = int32_t(i);
    }
    // The player's row in front of the others.
    if (playerSlot >= 0) slots[size_t(playerSlot)].widget->SetAsLastSibling();
    SetText("summary", Toolkit::UIText::LocalizeFormat(
                           "leaderboard_summary", std::array{std::to_string(result.newRank),
                                                             UnitNumberTool::GetUnitScore(result.newScore)}));
    // The player's row at the window's middle.
    const float startY = playerSlot >= 0 ? slots[size_t(playerSlot)].targetY : 0;
    content->anchoredPosition = {0, -startY};
    phaseStart = GetTime().UnscaledNow();
    phase = Phase::Waiting;
    // Standing still (no new run, or already at the top): nothing to animate.
    if (playerSlot < 0 || result.newRank == result.prevRank) EndClimb();
}

void UILeaderboard::StartClimb() {
    phase = Phase::Climbing;
    phaseStart = GetTime().UnscaledNow();
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        // Only rows the player overtakes change. Climbing from 10 to 7, the rows ranked 7, 8 and 9
        // become 8, 9 and 10, and each drops one index, for instance from height 220 to 110 with
        // the default yDelta.
        if (int32_t(i) == playerSlot || s.rank < result.newRank || s.rank > result.prevRank) continue;
        ShowRank(s, s.rank + 1);
        --s.index;
        s.targetY = yDelta * float(s.index);
    }
    if (playerSlot >= 0) slots[size_t(playerSlot)].widget->scale = {kBigScale, kBigScale};
}

// Reached from the finished climb, from Hide, or straight from BuildTable when there is nothing to
// animate. It snaps every row to its target, so rows still under way end in place.
void UILeaderboard::EndClimb() {
    phase = Phase::Done;
    if (playerSlot >= 0 && table.playerTargetIdx >= 0) {
        Slot& player = slots[size_t(playerSlot)];
        player.widget->scale = {1, 1};
        player.targetY = yDelta * float(table.playerTargetIdx);
        player.widget->anchoredPosition = {0, player.targetY};
        content->anchoredPosition = {0, -player.targetY};
        ShowRank(player, result.newRank);
    }
    for (Slot& s : slots)
        if (s.widget) s.widget->anchoredPosition = {0, s.targetY};
    if (AppController* app = appController.Get())
        if (LeaderboardController* board = app->GetLeaderboardController()) board->ClearLastResult();
}

void UILeaderboard::Update() {
    if (!IsShowing() || phase == Phase::Done) return;
    const double now = GetTime().UnscaledNow();
    const float dt = GetTime().UnscaledDeltaTime();
    if (phase == Phase::Waiting) {
        if (now - phaseStart >= startMoveDelay) StartClimb();
        return;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (int32_t(i) == playerSlot || !s.widget) continue;
        const float y = s.widget->anchoredPosition.y;
        const float step = moveSpeed * dt;
        // A row closer than one step takes its target exactly instead of overshooting: at 400
        // units per second and 0.02 s the step is 8, so a row 5 away lands.
        s.widget->anchoredPosition.y =
            std::abs(s.targetY - y) <= step ? s.targetY : y + (s.targetY > y ? step : -step);
    }
    // The index is valid here, since BuildTable ends the climb at once when there is no player
    // row.
    Slot& player = slots[size_t(playerSlot)];
    const float t =
        moveUpDuration > 0 ? std::clamp(float((now - phaseStart) / moveUpDuration), 0.0f, 1.0f) : 1.0f;
    // Smoothstep, slow at both ends: t = 0.25 gives 0.156 and t = 0.5 gives 0.5. From index 2 to 5
    // with yDelta 110, the row is at about 271.6 after a quarter of the time.
    const float weight = t * t * (3 - 2 * t);
    const float startY = yDelta * float(table.playerStartIdx);
    const float endY = yDelta * float(table.playerTargetIdx);
    player.widget->anchoredPosition = {0, startY + (endY - startY) * weight};
    content->anchoredPosition = {0, -player.widget->anchoredPosition.y};
    if (t >= 1) EndClimb();
}

// Rank and height come from the slots and so follow the climb; name and score come from the table,
// which the climb leaves alone.
std::vector<UILeaderboard::ShownRow> UILeaderboard::ShownRows() const {
    std::vector<ShownRow> out;
    for (size_t i = 0; i < slots.size() && i < table.rows.size(); ++i) {
        const Slot& s = slots[i];
        out.push_back({s.rank, table.rows[i].name, UnitNumberTool::GetUnitScore(table.rows[i].score),
                       s.widget ? s.widget->anchoredPosition.y : 0, int32_t(i) == playerSlot});
    }
    return out;
}

} // namespace Wavecity
