/*
 * Plays the paying, selecting, completing and saving of a city through its controller, on a small
 * test world whose list gives the cost of each building in turn. Most tests put coins in the
 * inventory, call Init, pay or select, then compare the coins, the building records, the looks and
 * the events raised. Buildings are paid in order, so a test that needs the second one built or
 * part paid finishes the first one before it. The last tests drive a held button frame by frame,
 * with the time passed in as a number, so no real time is waited for.
 */
#include "city/CityTestWorld.h"
#include "city/PayHold.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "meta/Inventory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace CityTest;

// Searches the saved data itself and gives null when there is no record, whereas the controller's
// GetBuildingData answers level 1 even for an unknown id once the city is completed. The pointer
// leads into the vector, so it must not be kept while records are added or removed.
const BuildingData* RecordOf(SavedData& data, const std::string& city, const std::string& building) {
    for (const CityData& c : data.cityData.cities)
        if (c.cityId == city)
            for (const BuildingData& b : c.buildings)
                if (b.buildingId == building) return &b;
    return nullptr;
}

std::string MaterialOf(Building& b) {
    return b.renderer.Get()->material;
}

TEST(CityCosts, CostsAndRemainingCostsFollowWhatWasPaid) {
    World w({100, 50, 80});
    w.inventory->AddCityCurrencies(110);
    w.Init();
    struct Case {
        int pay;
        int64_t remaining, completeCity;
        // The first compares the coins held with the whole cost, the second with what is left.
        // After the first 30, the 80 coins held fall short of 100 but cover the remaining 70.
        bool canPayFull, canPayRemaining;
    };
    // Paid in steps into the first building: the cost stays, what is left and the city's cost shrink.
    const Case cases[] = {{0, 100, 230, true, true},
                          {30, 70, 200, false, true},
                          {30, 40, 170, false, true},
                          {60, 40, 170, false, true}};
    // The rows share one world, so each starts from what the rows before it paid. The first pays
    // nothing and reads the starting figures, 100 + 50 + 80 = 230.
    for (const Case& c : cases) {
        SCOPED_TRACE("paying " + std::to_string(c.pay));
        if (c.pay == 60) { // more than held: refused, nothing changes
            EXPECT_FALSE(w.controller->TryPartialPayBuilding(w.B(0), c.pay, false));
        } else if (c.pay) {
            ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), c.pay, false));
        }
        EXPECT_EQ(w.controller->GetUpgradeBuildingCost(w.B(0)).count, 100);
        EXPECT_EQ(w.controller->GetUpgradeBuildingRemainingCost(w.B(0)).count, c.remaining);
        EXPECT_EQ(w.controller->GetCompleteCurrentCityCost(), c.completeCity);
        EXPECT_EQ(w.controller->CanPayRemainingUpgrade(w.B(0)), c.canPayRemaining);
        EXPECT_EQ(w.controller->CanPayUpgrade(w.B(0)), c.canPayFull);
    }
    EXPECT_EQ(w.Coins(), 50);
    // The total does not shrink with payments, unlike the cost of completing the city: 230 in all,
    // less 60 paid, is the 170 of the last row.
    EXPECT_EQ(w.controller->GetTotalCityCost(0), 230);
    EXPECT_EQ(w.controller->GetPaidCityCost(0), 60);
}

TEST(CityCosts, TheCostOfCompletingTheCityIgnoresBuiltAndOverpaidBuildings) {
    World w({100, 50, 80});
    w.inventory->AddCityCurrencies(100);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 100, false));
    // An older save may hold more paid than the level costs.
    w.controller->GetBuildingData("test", "b2").paid = 95;
    // The first building is built and the third has 15 too many, so the second's 50 is all that is
    // left. Counting the surplus as -15 would give 35.
    EXPECT_EQ(w.controller->GetCompleteCurrentCityCost(), 50);
}

TEST(CityPayments, PartialPaymentsLevelTheBuildingUpAtTheLastCoin) {
    World w({100, 50});
    w.inventory->AddCityCurrencies(150);
    w.Init();
    int upgraded = 0, changed = 0;
    // Subscribed after Init, so whatever Init raises while it selects the first building is not
    // counted.
    auto a = w.controller->onBuildingUpgraded.Subscribe([&] { ++upgraded; });
    auto b = w.controller->onBuildingChanged.Subscribe([&] { ++changed; });
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 60, false));
    EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).currentLevel, 0);
    EXPECT_EQ(w.controller->CurrentBuilding(), &w.B(0));
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 40, false));
    EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).currentLevel, 1);
    // The paid amount is not reset by the level gained; it stays at the full cost.
    EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).paid, 100);
    EXPECT_EQ(w.Coins(), 50);
    // Two payments and a single level gained give 2, so a listener cannot take each call to mean a
    // new level.
    EXPECT_EQ(upgraded, 2);
    EXPECT_EQ(changed, 1); // the next building is selected
    EXPECT_EQ(w.controller->CurrentBuilding(), &w.B(1));
    // No level left: nothing more is taken.
    EXPECT_FALSE(w.controller->TryPartialPayBuilding(w.B(0), 1, false));
    EXPECT_EQ(w.Coins(), 50);
}

TEST(CityPayments, PaymentsFailWithoutChangeWhenTheyCannotBeMade) {
    World w({100, 50});
    w.inventory->AddCityCurrencies(30);
    w.Init();
    struct Case {
        const char* what;
        size_t building;
        int qty;
    };
    // Each case breaks one rule alone: 31 is one coin over the 30 held yet below the cost of 100,
    // and the 10 for the second building could be afforded if it were its turn.
    const Case cases[] = {
        {"more coins than held", 0, 31}, {"nothing", 0, 0}, {"the second building before the first", 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(w.controller->TryPartialPayBuilding(w.B(c.building), c.qty, false));
        EXPECT_EQ(w.Coins(), 30);
        EXPECT_EQ(w.controller->GetBuildingData(w.B(c.building)).paid, 0);
    }
}

TEST(CityPayments, UpgradingAtOnceChargesOnlyWhatIsLeft) {
    World w({100});
    w.inventory->AddCityCurrencies(100);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 60, false));
    // The 40 coins still held are exactly what is left to pay, so asking for the full 100 here
    // would refuse the upgrade.
    ASSERT_TRUE(w.controller->TryUpgradeBuilding(w.B(0)));
    EXPECT_EQ(w.Coins(), 0) << "the 60 paid before count towards the cost";
    EXPECT_TRUE(w.controller->GetCityData("test").buildings.empty()) << "records go with completion";
    EXPECT_TRUE(w.controller->IsCityCompleted("test"));
}

TEST(CityPayments, UpgradingAtOnceWithTooFewCoinsTakesNothing) {
    World w({100, 40});
    w.inventory->AddCityCurrencies(50);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 10, false));
    // 90 are left to pay and 40 are held. The refusal does not turn those 40 into a partial
    // payment, and the 10 paid earlier stay in the building.
    EXPECT_FALSE(w.controller->TryUpgradeBuilding(w.B(0)));
    EXPECT_EQ(w.Coins(), 40);
    EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).paid, 10);
}

TEST(CitySelection, ABuildingCanBeBoughtOnlyInAnUnlockedCityAndInTurn) {
    struct Case {
        const char* what;
        bool unlocked;
        size_t building;
        bool bought;
    };
    const Case cases[] = {{"the next building of an unlocked city", true, 0, true},
                          {"a building out of turn", true, 1, false},
                          {"the next building of a locked world's city", false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, since a purchase would change whose turn it is and the coins
        // of the next case.
        World w({20, 20});
        w.inventory->AddCityCurrencies(100);
        w.Init(c.unlocked);
        w.controller->OnSelectBuilding(w.B(c.building));
        EXPECT_EQ(w.controller->GetBuildingData(w.B(c.building)).currentLevel, c.bought ? 1 : 0);
        EXPECT_EQ(w.Coins(), c.bought ? 80 : 100);
        // The refused cases have coins enough, so no video is offered: it stands in for missing
        // coins, not for a building out of turn or a locked city.
        EXPECT_EQ(w.videosAsked, 0);
    }
}

TEST(CitySelection, SelectingAnUnaffordableBuildingOffersAVideoThatBuildsIt) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        World w({20, 20});
        // Set before the selection, because it is the answer the world gives when the controller
        // asks for a video. No coins are added, so the building's 20 cannot be paid otherwise.
        w.videoWatched = watched;
        w.Init();
        w.controller->OnSelectBuilding(w.B(0));
        EXPECT_EQ(w.videosAsked, 1);
        EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).currentLevel, watched ? 1 : 0);
        // A built building is only selected.
        if (watched) {
            w.controller->OnSelectBuilding(w.B(0));
            EXPECT_EQ(w.controller->CurrentBuilding(), &w.B(0));
            EXPECT_EQ(w.videosAsked, 1);
        }
    }
}

TEST(CityLook, TheNextBuildingShowsStartedAndTheOthersLocked) {
    World w({100, 100, 100});
    w.inventory->AddCityCurrencies(150);
    w.Init();
    EXPECT_EQ(w.B(0).Look(), BuildingLook::Partial);
    // With nothing paid yet the target is a sliver above zero, not zero itself.
    EXPECT_FLOAT_EQ(w.B(0).FillTarget(), 0.001f);
    EXPECT_EQ(MaterialOf(w.B(0)), "partial");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(w.B(i).Look(), BuildingLook::Locked);
        EXPECT_EQ(MaterialOf(w.B(i)), "locked");
    }
    // Half paid: the body rises to half its height, from its base.
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 50, false));
    // A step this long brings the fill to its target in one call; the payment alone sets the
    // target, and the body follows as the fill is stepped.
    w.B(0).StepFill(10);
    EXPECT_FLOAT_EQ(w.B(0).FillValue(), 0.5f);
    const Engine::Transform& body = w.B(0).renderer.Get()->GetTransform();
    // The full height is 2, so a fill of 0.5 gives a scale of 1. The position is half the scale,
    // which keeps the base of a centred body at 0 while it grows.
    EXPECT_FLOAT_EQ(body.LocalScale().y, 1.0f);
    EXPECT_FLOAT_EQ(body.LocalPosition().y, 0.5f);
    // Built: the final look at full height, and the roof shows.
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 50, false));
    w.B(0).StepFill(10);
    EXPECT_EQ(w.B(0).Look(), BuildingLook::Final);
    EXPECT_EQ(MaterialOf(w.B(0)), "final");
    EXPECT_FLOAT_EQ(body.LocalScale().y, 2.0f);
    for (size_t i : {0u, 1u})
        w.B(i).ToggleVisibility(true);
    // Both buildings were told to be visible, yet the second is not built, so its furniture stays
    // hidden.
    EXPECT_TRUE(w.B(0).AllFurnitures().front()->Object().ActiveSelf());
    EXPECT_FALSE(w.B(1).AllFurnitures().front()->Object().ActiveSelf());
}

TEST(CityLook, ALockedWorldShowsEveryBuildingLockedEvenBuiltOnes) {
    World w({10, 10});
    w.inventory->AddCityCurrencies(10);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 10, false));
    for (size_t i : {0u, 1u})
        w.B(i).StepFill(10); // the fills end; a running one keeps its look
    ASSERT_EQ(w.B(0).Look(), BuildingLook::Final);
    w.controller->CurrentCityUnlocked = false;
    // Applies the changed flag to the buildings. The lock wins over the first building's record,
    // which still says it is built.
    w.controller->UpdateCity();
    for (size_t i : {0u, 1u})
        EXPECT_EQ(w.B(i).Look(), BuildingLook::Locked);
}

TEST(CityCompletion, TheLastBuildingCompletesTheCityOnce) {
    World w({10, 10});
    w.inventory->AddCityCurrencies(100);
    w.Init();
    int completed = 0;
    auto s = w.controller->onCityCompleted.Subscribe([&] { ++completed; });
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 10, false));
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(w.controller->IsCurrentCityComplete());
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(1), 10, false));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(w.controller->IsCityCompleted("test"));
    EXPECT_EQ(w.controller->GetNextBuildingToBuild(), nullptr);
    // Completed: no records kept, every building stands at level 1, nothing more to pay.
    EXPECT_TRUE(w.controller->GetCityData("test").buildings.empty());
    EXPECT_EQ(w.controller->GetBuildingData("test", "b0").currentLevel, 1);
    // With the records gone, the answer comes from the city being marked completed and not from
    // the building, so even an id that no building has reads as level 1.
    EXPECT_EQ(w.controller->GetBuildingData("test", "anything").currentLevel, 1);
    EXPECT_FALSE(w.controller->TryPartialPayBuilding(w.B(1), 1, false));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(w.Coins(), 80);
}

TEST(CityCompletion, CompletingACityQuietlyRaisesNothing) {
    World w({10});
    int completed = 0;
    auto s = w.controller->onCityCompleted.Subscribe([&] { ++completed; });
    // The city is marked by its id alone: it need not be the current one, and Init has not been
    // called.
    w.controller->CompleteCity("elsewhere", false);
    EXPECT_TRUE(w.controller->IsCityCompleted("elsewhere"));
    EXPECT_EQ(completed, 0);
}

TEST(CityProgress, ProgressCountsBuiltBuildingsAndPartsPaid) {
    World w({100, 100, 100, 100});
    w.inventory->AddCityCurrencies(150);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 100, false));
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(1), 50, false));
    // One building built, one half paid and two untouched: (1 + 0.5 + 0 + 0) / 4 = 0.375.
    EXPECT_FLOAT_EQ(w.controller->GetCurrentCityProgression(0), 0.375f);
    EXPECT_EQ(w.controller->GetPaidCityCost(0), 150);
}

TEST(CitySave, ACityPaidHalfwayReadsBackAfterARestart) {
    World w({100, 40});
    w.inventory->AddCityCurrencies(120);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 30, false));
    w.Restart();
    // Read before Init runs again, so the record is what the save held and not something Init
    // filled in.
    const BuildingData* record = RecordOf(w.Saved(), "test", "b0");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->paid, 30);
    EXPECT_EQ(record->currentLevel, 0);
    EXPECT_EQ(w.Coins(), 90);
    EXPECT_EQ(w.Saved().cityData.currentCityId, "test");
    // The game goes on from there.
    w.Init();
    EXPECT_EQ(w.controller->GetUpgradeBuildingRemainingCost(w.B(0)).count, 70);
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 70, false));
    EXPECT_EQ(w.controller->CurrentBuilding(), &w.B(1));
    EXPECT_EQ(w.Coins(), 20);
}

TEST(CitySave, ThePopupCountdownIsSetOnceAndCountsRunsDown) {
    World w({10});
    // Must be set before Init, which copies it into the save as the starting countdown.
    w.def.popupEveryXGames = 2;
    w.Init();
    EXPECT_EQ(w.Saved().cityData.remainingGamesToShowPopup, 2);
    // Counts 2 down to 1, then 0, and stays at 0 rather than going negative.
    for (int64_t expected : {1, 0, 0}) {
        w.controller->OnGameStart();
        EXPECT_EQ(w.Saved().cityData.remainingGamesToShowPopup, expected);
    }
    // A second Init finds the countdown already set and leaves it at 0 instead of starting again
    // from 2.
    w.Init();
    EXPECT_EQ(w.Saved().cityData.remainingGamesToShowPopup, 0);
    EXPECT_FALSE(w.controller->WasCityEverOpened());
    w.controller->OnCityOpen();
    EXPECT_TRUE(w.controller->WasCityEverOpened());
}

TEST(CityFeature, WithTheFeatureOffNoCityIsBuilt) {
    World w({10}, false);
    w.Init();
    // Init still runs without a city, so code that asks for the current city must be ready for
    // null.
    EXPECT_EQ(w.controller->CurrentCity(), nullptr);
    EXPECT_EQ(w.container->GetTransform().ChildCount(), 0u);
}

// ---- holding the button

// Coins a hold of `seconds` at 60 frames per second pays, with coins enough.
int64_t Hold(World& w, double seconds, int64_t coins = 100000) {
    PayHold hold;
    const float delta = 1.0f / 60;
    hold.Start(0, w.def);
    int64_t paid = 0;
    // Rounded, because a product such as 0.1 * 60 may land just under a whole number and a plain
    // cast would then lose a frame.
    const int frames = int(std::lround(seconds * 60));
    for (int f = 1; f <= frames; ++f) {
        const int32_t got =
            PayHeldFrame(hold, *w.controller, w.B(0), coins - paid, f * double(delta), delta, w.def);
        // A negative result ends the hold and is not an amount, so it must not reach the sum.
        if (got < 0) break;
        paid += got;
    }
    return paid;
}

TEST(CityHold, AHoldPaysAtTheAcceleratingRate) {
    // Coins due after t seconds of holding: the speed starts at 5 per second and grows by 10 per
    // second up to 30, so they are the area under that speed.
    auto owed = [](double t) { return t <= 2.5 ? 5 * t + 5 * t * t : 43.75 + 30 * (t - 2.5); };
    // One hold barely begun, one within the speed-up and one well past it. The speed reaches 30
    // after (30 - 5) / 10 = 2.5 seconds, so the holds owe about 0.55, 10 and 118.75 coins; the
    // margin of 1.5 allows for paying whole coins.
    for (double seconds : {0.1, 1.0, 5.0}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        World w({100000});
        w.inventory->AddCityCurrencies(100000);
        w.Init();
        const int64_t paid = Hold(w, seconds);
        EXPECT_NEAR(double(paid), owed(seconds), 1.5);
        EXPECT_EQ(w.Coins(), 100000 - paid);
        EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).paid, paid);
    }
}

TEST(CityHold, AtFullSpeedALongFramePaysEveryIntervalItCovers) {
    World w({1000});
    // Equal start and top speeds take the speed-up away, leaving one coin every 1/30 second. A
    // frame of 0.1 second covers three of these, and the second frame shows that none is lost or
    // paid twice between frames.
    w.def.paySpeedStart = w.def.paySpeedMax = 30;
    w.inventory->AddCityCurrencies(1000);
    w.Init();
    PayHold hold;
    hold.Start(0, w.def);
    EXPECT_EQ(PayHeldFrame(hold, *w.controller, w.B(0), 1000, 0.1, 0.1f, w.def), 3);
    EXPECT_EQ(PayHeldFrame(hold, *w.controller, w.B(0), 1000, 0.2, 0.1f, w.def), 3);
}

TEST(CityHold, AHoldStopsWhenTheCoinsRunOut) {
    World w({10});
    w.inventory->AddCityCurrencies(2);
    w.Init();
    // Five seconds would owe over a hundred coins and the building costs 10, so the 2 coins held
    // are what limits the payment. They stay in the building as a part payment.
    EXPECT_EQ(Hold(w, 5.0, 2), 2);
    EXPECT_EQ(w.Coins(), 0);
    EXPECT_EQ(w.controller->GetBuildingData(w.B(0)).paid, 2);
}

} // namespace
