// Multicast events: order, tokens and lifetimes, and changes to the listener list during a raise.
#include "engine/core/Event.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A listener whose subscriptions can end with it. OnValue dereferences `seen` unchecked, so a test
// must point it at a vector before the first raise that reaches this owner.
struct Owner {
    Lifetime lifetime;
    Lifetime& Subscriptions() { return lifetime; }
    std::vector<int>* seen = nullptr;
    void OnValue(int v) { seen->push_back(v); }
};

TEST(Event, RaisesInSubscriptionOrderAndNothingWithoutListeners) {
    Event<int> e;
    e.Raise(1); // nobody listens: nothing happens
    std::vector<std::string> calls;
    // The tokens are kept in named variables because a destroyed token drops its listener; both
    // live to the end of the test, so both still count below.
    Subscription a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Subscription b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
    EXPECT_EQ(e.ListenerCount(), 2u);
}

TEST(Event, TokenUnsubscribesWhenDestroyedMovedOrAsked) {
    Event<> e;
    int n = 0;
    {
        // The token lives only for the inner block. The raise inside brings n to 1, and the one
        // after the block finds no listener.
        Subscription s = e.Subscribe([&] { ++n; });
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(n, 1);

    Subscription moved;
    {
        Subscription s = e.Subscribe([&] { ++n; });
        // The moved-from token is destroyed at the closing brace and must not take the listener
        // with it, or n would stay at 1.
        moved = std::move(s);
    }
    e.Raise();
    EXPECT_EQ(n, 2) << "the moved-to token keeps the listener";
    EXPECT_TRUE(moved.IsActive());
    moved.Unsubscribe();
    // The repeated call checks that a token which has already let go can be asked again without
    // effect.
    moved.Unsubscribe();
    e.Raise();
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(moved.IsActive());

    // Reassigning a token drops the listener it held.
    Subscription reused = e.Subscribe([&] { n += 10; });
    // The right side subscribes before the assignment releases the old token, so both listeners
    // exist for a moment. Only the new one may remain: 2 + 100 = 102, while 112 would mean the old
    // one survived.
    reused = e.Subscribe([&] { n += 100; });
    e.Raise();
    EXPECT_EQ(n, 102);
}

TEST(Event, TokenMayOutliveTheEvent) {
    Subscription s;
    {
        Event<> e;
        // The token outlives the event by one brace, so it must learn that the event is gone
        // instead of reaching back into it.
        s = e.Subscribe([] {});
    }
    EXPECT_FALSE(s.IsActive());
    s.Unsubscribe(); // harmless
}

TEST(Event, LifetimeEndsItsSubscriptions) {
    Event<int> e;
    std::vector<int> seen;
    auto owner = std::make_unique<Owner>();
    owner->seen = &seen;
    // No token is kept for either subscription; destroying the owner is what ends them. The second
    // lambda captures the local vector, not the owner.
    e.Subscribe(owner.get(), &Owner::OnValue);
    e.Subscribe(owner->lifetime, [&seen](int v) { seen.push_back(-v); });
    e.Raise(1);
    owner.reset();
    e.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));
    EXPECT_EQ(e.ListenerCount(), 0u);

    Owner again;
    again.seen = &seen;
    e.Subscribe(&again, &Owner::OnValue);
    // Passing the owner's address drops its subscription while the owner lives on, which is why 3
    // is missing from the final list.
    e.Unsubscribe(&again);
    e.Raise(3);
    again.lifetime.Restart();
    e.Subscribe(&again, &Owner::OnValue); // a fresh span works again
    e.Raise(4);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 4}));
}

TEST(Event, ChangesDuringARaise) {
    // One row of the table: how to set up the listeners, and what each of two raises in a row must
    // log.
    struct Case {
        const char* name;
        // Sets up listeners on `e` that write to `log`; returns after the first raise's setup.
        std::function<void(Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep)> setup;
        std::vector<std::string> firstRaise, secondRaise;
    };
    const Case cases[] = {
        {"subscribed during a raise is called from the next one",
         [](Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep) {
             keep.push_back(e.Subscribe([&e, &log, &keep] {
                 log.push_back("a");
                 // The size check lets only the first raise add a listener. In the second raise
                 // `keep` already holds two tokens, so the log is "a", "new" and does not grow
                 // further.
                 if (keep.size() == 1) keep.push_back(e.Subscribe([&log] { log.push_back("new"); }));
             }));
         },
         {"a"},
         {"a", "new"}},
        {"unsubscribing itself",
         [](Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep) {
             keep.push_back(e.Subscribe([&log, &keep] {
                 log.push_back("a");
                 // The listener drops itself while it is running. "a after" shows that its
                 // captures stay usable until it returns.
                 keep[0].Unsubscribe();
                 log.push_back("a after");
             }));
             keep.push_back(e.Subscribe([&log] { log.push_back("b"); }));
         },
         {"a", "a after", "b"},
         {"b"}},
        {"unsubscribing a later listener",
         [](Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep) {
             keep.push_back(e.Subscribe([&log, &keep] {
                 log.push_back("a");
                 // keep[1] is the token of "b", which has not been called yet, so the raise in
                 // progress must skip it and still reach "c". In the second raise the token is
                 // already inactive.
                 keep[1].Unsubscribe();
             }));
             keep.push_back(e.Subscribe([&log] { log.push_back("b"); }));
             keep.push_back(e.Subscribe([&log] { log.push_back("c"); }));
         },
         {"a", "c"},
         {"a", "c"}},
        {"subscribing and unsubscribing the new one in the same raise",
         [](Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep) {
             keep.push_back(e.Subscribe([&e, &log] {
                 log.push_back("a");
                 // The temporary token dies when the lambda returns, so its listener is gone
                 // before a raise could reach it. Each raise repeats this.
                 Subscription temp = e.Subscribe([&log] { log.push_back("never"); });
             }));
         },
         {"a"},
         {"a"}},
        {"clearing",
         [](Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep) {
             keep.push_back(e.Subscribe([&e, &log] {
                 log.push_back("a");
                 // Clearing removes both the running listener and the waiting "b", so the second
                 // raise logs nothing.
                 e.Clear();
             }));
             keep.push_back(e.Subscribe([&log] { log.push_back("b"); }));
         },
         {"a"},
         {}},
        {"raising again from a listener",
         [](Event<>& e, std::vector<std::string>& log, std::vector<Subscription>& keep) {
             // A lambda's call operator is const, so the flag sits behind a shared pointer to be
             // changeable; copies of the lambda would share it too.
             keep.push_back(e.Subscribe([&e, &log, once = std::make_shared<bool>(true)] {
                 log.push_back("a");
                 if (*once) {
                     *once = false;
                     // The flag is already false here, otherwise the nested raise would recurse
                     // without end. The nested raise finishes first: outer "a", inner "a", inner
                     // "b", then outer "b".
                     e.Raise();
                 }
             }));
             keep.push_back(e.Subscribe([&log] { log.push_back("b"); }));
         },
         {"a", "a", "b", "b"},
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        Event<> e;
        std::vector<std::string> log;
        std::vector<Subscription> keep;
        // Room for eight means that no push_back in the table moves the tokens, even during a
        // raise. `keep` is declared last, so the tokens are destroyed before the log and the
        // event.
        keep.reserve(8);
        c.setup(e, log, keep);
        e.Raise();
        EXPECT_EQ(log, c.firstRaise) << c.name;
        log.clear();
        e.Raise();
        EXPECT_EQ(log, c.secondRaise) << c.name;
    }
}

TEST(Event, ListenerMayDestroyTheEvent) {
    auto e = std::make_unique<Event<>>();
    int after = 0;
    // This destroys the event while its own Raise is still on the stack. The remaining listeners
    // must therefore be reached through state that outlives the event object, and "b" still runs
    // once.
    Subscription a = e->Subscribe([&e] { e.reset(); });
    Subscription b = e->Subscribe([&after] { ++after; });
    e->Raise();
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(after, 1) << "the raise in progress completes";
}

TEST(Event, CopyHasNoListenersMoveKeepsThem) {
    Event<> e;
    int n = 0;
    Subscription s = e.Subscribe([&] { ++n; });
    // The token belongs to a subscription on `e`, so the copy starts empty and n stays 0. Moving
    // hands the listener over, with `s` still keeping it subscribed.
    Event<> copy(e);
    copy.Raise();
    EXPECT_EQ(n, 0);
    Event<> moved(std::move(e));
    moved.Raise();
    EXPECT_EQ(n, 1);
}

TEST(Event, ReferenceArgumentsReachListeners) {
    Event<std::string&> e;
    // The listener changes the caller's own string; an argument copied on the way would leave
    // "hit".
    Subscription s = e.Subscribe([](std::string& text) { text += "!"; });
    std::string text = "hit";
    e.Raise(text);
    EXPECT_EQ(text, "hit!");
}

TEST(Event, ManyDeadOwnersDoNotPileUp) {
    Event<> e;
    // Each owner dies at the end of its iteration, which ends its subscription with no raise to
    // trigger a cleanup.
    for (int i = 0; i < 1000; ++i) {
        Owner o;
        e.Subscribe(o.lifetime, [] {});
    }
    EXPECT_EQ(e.ListenerCount(), 0u);
    // The list is pruned as it grows, so it stays small even without a raise.
    Owner live;
    e.Subscribe(live.lifetime, [] {});
    EXPECT_EQ(e.ListenerCount(), 1u);
}

} // namespace
