#pragma once
// Multicast events, raised synchronously in subscription order.
//
//     Event<int> onScore;
//     Subscription s = onScore.Subscribe([](int n) { ... });   // ends when `s` is destroyed
//     onScore.Subscribe(this, &Hud::OnScore);                  // ends with `this` (a Lifetime owner)
//     onScore.Raise(3);
//
// Subscribing or unsubscribing while the event is being raised is safe: a listener added during a
// raise is first called by the next raise, a listener removed during a raise is not called after its
// removal (not even later in the same raise). Raising an event that nobody listens to does nothing and
// allocates nothing. Copying an event gives an event without listeners: listeners belong to the
// running game, not to the data an object is cloned from.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {

// Shared between a Lifetime and the events it subscribed to; the events check `alive` when raising.
struct LifetimeCore {
    bool alive = true;
};

class EventStateBase {
public:
    virtual ~EventStateBase() = default;
    virtual void Remove(uint64_t id) = 0;
};

} // namespace Detail

// A subscription token: movable, unsubscribes when destroyed or when Unsubscribe() is called.
// Outliving the event is fine.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Detail::EventStateBase> event, uint64_t id)
        : event(std::move(event)), id(id) {}
    Subscription(Subscription&& o) noexcept : event(std::move(o.event)), id(o.id) { o.id = 0; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Unsubscribe();
            event = std::move(o.event);
            id = o.id;
            o.id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (id != 0)
            if (auto e = event.lock()) e->Remove(id);
        event.reset();
        id = 0;
    }
    // True while the event exists and this token still holds its listener.
    bool IsActive() const { return id != 0 && !event.expired(); }

private:
    std::weak_ptr<Detail::EventStateBase> event;
    uint64_t id = 0;
};

// The span during which an owner's subscriptions hold. Once End() is called (or the Lifetime is
// destroyed) no listener subscribed through it is ever called again. Every component has one, ended
// when the component is destroyed; other owners may hold one as a member.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { End(); }

    void End() {
        if (core) core->alive = false;
        core.reset();
    }
    // Ends the current span and starts a fresh one.
    void Restart() { End(); }
    bool HasSubscriptions() const { return core != nullptr; }

    // For events: the shared flag of the current span (made on first use).
    const std::shared_ptr<Detail::LifetimeCore>& Core() {
        if (!core) core = std::make_shared<Detail::LifetimeCore>();
        return core;
    }
    const Detail::LifetimeCore* CorePointer() const { return core.get(); }

private:
    std::shared_ptr<Detail::LifetimeCore> core;
};

// Anything that exposes its Lifetime can own subscriptions (components do).
template <typename T>
concept LifetimeOwner = requires(T& t) {
    { t.Subscriptions() } -> std::same_as<Lifetime&>;
};

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    // The listener stays until the returned token is destroyed or unsubscribed.
    [[nodiscard]] Subscription Subscribe(Callback callback) {
        uint64_t id = Add(std::move(callback), nullptr);
        return Subscription(state, id);
    }

    // The listener stays until `lifetime` ends.
    void Subscribe(Lifetime& lifetime, Callback callback) { Add(std::move(callback), lifetime.Core()); }

    // The listener stays until the owner's lifetime ends (for a component: until it is destroyed).
    template <LifetimeOwner O>
    void Subscribe(O* owner, Callback callback) {
        Add(std::move(callback), owner->Subscriptions().Core());
    }

    // Calls owner->method(args...) until the owner's lifetime ends.
    template <LifetimeOwner O, typename M>
    requires std::is_member_function_pointer_v<M>
    void Subscribe(O* owner, M method) {
        Add([owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); },
            owner->Subscriptions().Core());
    }

    // Removes every listener that `lifetime` (or the owner's lifetime) subscribed to this event.
    void Unsubscribe(const Lifetime& lifetime) { RemoveOwned(lifetime.CorePointer()); }
    template <LifetimeOwner O>
    void Unsubscribe(O* owner) {
        RemoveOwned(owner->Subscriptions().CorePointer());
    }

    // Calls every listener in subscription order.
    void Raise(Args... args) const {
        if (!state) return;
        std::shared_ptr<State> keep = state; // a listener may destroy the event's owner
        State& s = *keep;
        ++s.depth;
        struct Leave {
            State& s;
            ~Leave() {
                if (--s.depth == 0) s.Settle();
            }
        } leave{s};
        size_t count = s.listeners.size();
        for (size_t i = 0; i < count; ++i) {
            Listener& l = s.listeners[i];
            if (l.removed) continue;
            if (l.lifetime && !l.lifetime->alive) {
                l.removed = true;
                s.needsCompact = true;
                continue;
            }
            l.callback(args...);
        }
    }

    // Number of listeners that would be called now.
    size_t ListenerCount() const {
        if (!state) return 0;
        size_t n = 0;
        for (const Listener& l : state->listeners)
            if (!l.removed && (!l.lifetime || l.lifetime->alive)) ++n;
        for (const Listener& l : state->pending)
            if (!l.lifetime || l.lifetime->alive) ++n;
        return n;
    }
    bool HasListeners() const { return ListenerCount() > 0; }

    // Drops every listener (tokens and lifetimes become no-ops for this event).
    void Clear() {
        if (!state) return;
        if (state->depth > 0) {
            for (Listener& l : state->listeners)
                l.removed = true;
            state->pending.clear();
            state->needsCompact = true;
        } else {
            state->listeners.clear();
            state->pending.clear();
        }
    }

private:
    struct Listener {
        uint64_t id;
        Callback callback;
        std::shared_ptr<Detail::LifetimeCore> lifetime; // null for token subscriptions
        bool removed = false;
    };

    struct State final : Detail::EventStateBase {
        std::vector<Listener> listeners;
        std::vector<Listener> pending; // subscribed during a raise; joins after it
        uint64_t nextId = 1;
        int depth = 0;
        bool needsCompact = false;

        void Remove(uint64_t id) override {
            for (Listener& l : listeners)
                if (l.id == id && !l.removed) {
                    RemoveAt(l);
                    return;
                }
            for (size_t i = 0; i < pending.size(); ++i)
                if (pending[i].id == id) {
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        }
        void RemoveAt(Listener& l) {
            l.removed = true;
            if (depth > 0) {
                needsCompact = true; // the callback may be running right now: free it later
            } else {
                Compact();
            }
        }
        void Compact() {
            std::erase_if(listeners,
                          [](const Listener& l) { return l.removed || (l.lifetime && !l.lifetime->alive); });
            needsCompact = false;
        }
        void Settle() {
            if (needsCompact) Compact();
            if (!pending.empty()) {
                for (Listener& l : pending)
                    listeners.push_back(std::move(l));
                pending.clear();
            }
        }
    };

    uint64_t Add(Callback callback, std::shared_ptr<Detail::LifetimeCore> lifetime) {
        if (!state) state = std::make_shared<State>();
        State& s = *state;
        uint64_t id = s.nextId++;
        Listener l{id, std::move(callback), std::move(lifetime), false};
        if (s.depth > 0) {
            s.pending.push_back(std::move(l));
        } else {
            // Listeners whose owner died are dropped here too, so that an event that is subscribed
            // to again and again but rarely raised does not grow.
            if (!s.listeners.empty() && s.listeners.size() % 16 == 0) s.Compact();
            s.listeners.push_back(std::move(l));
        }
        return id;
    }

    void RemoveOwned(const Detail::LifetimeCore* core) {
        if (!state || !core) return;
        for (Listener& l : state->listeners)
            if (!l.removed && l.lifetime.get() == core) l.removed = true;
        std::erase_if(state->pending, [core](const Listener& l) { return l.lifetime.get() == core; });
        if (state->depth > 0)
            state->needsCompact = true;
        else
            state->Compact();
    }

    std::shared_ptr<State> state;
};

} // namespace Engine
