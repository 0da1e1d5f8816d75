#pragma once
// The leaderboard screen: a short table around the player (LeaderboardTable) with invented names,
// and, after a run, the player's row climbing from the old rank to the new one while the rows it
// passes step down. The table is drawn from a seed kept for `changeRandomDelay` seconds, so the
// screen reopened at once shows the same names and scores. Once the climb is played the result is
// forgotten: the next showing without a new run shows the player standing.
#include "engine/math/Color.h"
#include "meta/leaderboard/LeaderboardTable.h"
#include "ui/screens/UIMenu.h"

#include <functional>
#include <vector>

namespace Wavecity {

struct NamesDef;

class UILeaderboard : public UIMenu {
    WAVECITY_COMPONENT(UILeaderboard)
public:
    // Rows as authored (each binds "rank", "name", "score" and "icon").
    Engine::WidgetNode slotPrefab;
    Engine::WidgetNode playerSlotPrefab;
    Engine::AssetRef<NamesDef> namesDef;
    Engine::Color playerIconColor{1, 0.8f, 0.2f, 1};
    std::vector<Engine::Color> othersIconColor;
    float startMoveDelay = 0.6f;
    float yDelta = 110;
    float moveUpDuration = 2;
    // Canvas units per second of a row stepping down.
    float moveSpeed = 400;
    float changeRandomDelay = 10;

    // ---- state
    double lastRandomTime = 0;
    int32_t currentRandomSeed = 1;
    LeaderboardTable table;
    std::function<void()> callBack;

    void Show() override;
    void Hide() override;
    // Back leads to the main menu.
    bool OnBack() override;
    // The climb is over (or there was none to play).
    bool ClimbDone() const { return phase == Phase::Done; }
    // The rows as placed now: their shown rank and height in the table.
    struct ShownRow {
        int32_t rank;
        std::string name, score;
        float y;
        bool player;
    };
    std::vector<ShownRow> ShownRows() const;

    std::span<const std::string_view> RequiredBindings() const override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    enum class Phase { Done, Waiting, Climbing };
    struct Slot {
        Engine::Widget* widget = nullptr;
        int32_t rank = 0;
        int32_t index = 0;
        float targetY = 0;
    };
    void BuildTable();
    void StartClimb();
    void EndClimb();
    void ShowRank(Slot& slot, int32_t rank);
    GameResult result;
    Engine::Widget* content = nullptr;
    std::vector<Slot> slots;
    int32_t playerSlot = -1;
    Phase phase = Phase::Done;
    double phaseStart = 0;
};

} // namespace Wavecity
