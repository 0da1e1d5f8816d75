#pragma once
// A small multicast callback for widget events: listeners run in the order they were added; adding
// or removing listeners while the signal is being raised is safe (a listener added during a raise
// first runs on the next one; one removed during a raise does not run after its removal).
#include <functional>
#include <vector>

namespace Engine {

template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Listener listener) {
        listeners.push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void Remove(int id) {
        for (auto& l : listeners)
            if (l.id == id) l.fn = nullptr;
        if (depth == 0) Compact();
    }
    void Clear() {
        for (auto& l : listeners)
            l.fn = nullptr;
        if (depth == 0) Compact();
    }
    void Raise(Args... args) {
        ++depth;
        size_t n = listeners.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners[i].fn) {
                Listener copy = listeners[i].fn; // the listener may remove itself
                copy(args...);
            }
        if (--depth == 0) Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& l : listeners)
            n += l.fn ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    void Compact() {
        std::erase_if(listeners, [](const Entry& e) { return !e.fn; });
    }
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners;
    int lastId = 0;
    int depth = 0;
};

} // namespace Engine
