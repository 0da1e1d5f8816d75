/*
 * Checks how pausing, resuming and quitting reach subscribed listeners, and what happens when
 * those listeners change the list, change the state or throw. Each test builds its own
 * AppLifecycle, so no state passes between them. Most listeners append a letter to a string, which
 * makes the order of calls and any extra call visible in one comparison.
 */
#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Engine;

namespace {

TEST(AppLifecycle, CallsListenersOfTheEventInSubscriptionOrder) {
    AppLifecycle app;
    std::string calls;
    app.Subscribe(AppEvent::Pause, [&] { calls += "a"; });
    app.Subscribe(AppEvent::Resume, [&] { calls += "R"; });
    app.Subscribe(AppEvent::Pause, [&] { calls += "b"; });
    app.Subscribe(AppEvent::Quit, [&] { calls += "Q"; });
    app.Pause();
    EXPECT_TRUE(app.IsPaused());
    app.Pause(); // already in the background
    app.Resume();
    app.Resume();
    EXPECT_FALSE(app.IsPaused());
    app.Pause();
    app.Quit();
    app.Quit();
    app.Resume(); // nothing after quitting
    // Only real changes of state reach listeners: "ab" for the first pause, "R" for the resume,
    // "ab" again, then "Q". The repeated calls and the resume after quitting add nothing.
    EXPECT_EQ(calls, "abRabQ");
}

TEST(AppLifecycle, UnsubscribeStopsCalls) {
    AppLifecycle app;
    int count = 0;
    auto id = app.Subscribe(AppEvent::Pause, [&] { ++count; });
    // Zero is not handed out as an id, so it can stand for "no subscription".
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(app.Unsubscribe(id));
    EXPECT_FALSE(app.Unsubscribe(id));
    EXPECT_FALSE(app.Unsubscribe(12345));
    app.Pause();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(app.ListenerCount(), 0u);
}

TEST(AppLifecycle, ChangesDuringARaiseAreSafe) {
    AppLifecycle app;
    std::string calls;
    // Declared before the listener because it captures them by reference: later gets its value
    // after the lambda is made but before the pause runs it.
    AppLifecycle::ListenerId self = 0, later = 0;
    self = app.Subscribe(AppEvent::Pause, [&] {
        calls += "a";
        app.Unsubscribe(self);  // removes itself
        app.Unsubscribe(later); // and one further on, which must not run
        // Many new listeners grow the storage while this one runs; none of them runs now.
        for (int i = 0; i < 64; ++i)
            app.Subscribe(AppEvent::Pause, [&] { calls += "n"; });
    });
    app.Subscribe(AppEvent::Pause, [&] { calls += "b"; });
    later = app.Subscribe(AppEvent::Pause, [&] { calls += "c"; });
    app.Pause();
    EXPECT_EQ(calls, "ab");
    // The second listener and the 64 new ones remain; the first and third are gone.
    EXPECT_EQ(app.ListenerCount(), 65u);
    calls.clear();
    // Needed because a second pause without a resume between would raise nothing.
    app.Resume();
    app.Pause();
    EXPECT_EQ(calls, "b" + std::string(64, 'n'));
}

TEST(AppLifecycle, ResumeRaisedFromAPauseListener) {
    AppLifecycle app;
    std::string calls;
    app.Subscribe(AppEvent::Pause, [&] {
        calls += "p";
        app.Resume();
    });
    app.Subscribe(AppEvent::Resume, [&] { calls += "r"; });
    app.Subscribe(AppEvent::Pause, [&] { calls += "q"; });
    app.Pause();
    // The resume is raised at once, inside the pause, and the interrupted pause then goes on to
    // its next listener. This works only if the paused state is set before the listeners run and
    // is not written again afterwards.
    EXPECT_EQ(calls, "prq");
    EXPECT_FALSE(app.IsPaused());
}

TEST(AppLifecycle, AThrowingListenerIsLoggedAndTheOthersRun) {
    AppLifecycle app;
    LogCapture log;
    bool second = false;
    app.Subscribe(AppEvent::Pause, [] { throw std::runtime_error("disk full"); });
    app.Subscribe(AppEvent::Pause, [&] { second = true; });
    app.Pause();
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains("disk full"));
}

} // namespace
