#pragma once
// Application pause, resume and quit, as the window driver (or a test) reports them. Listeners are
// called synchronously in subscription order. A listener may subscribe or unsubscribe anyone, itself
// included, while being called: one that is removed is not called again, one that is added is first
// called at the next event. A listener that throws is logged and the others still run.
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

enum class AppEvent { Pause, Resume, Quit };

class AppLifecycle {
public:
    using Listener = std::function<void()>;
    using ListenerId = uint64_t; // never 0

    ListenerId Subscribe(AppEvent event, Listener listener);
    // False when the id is unknown (never given, or already removed).
    bool Unsubscribe(ListenerId id);

    // Going to the background. Repeated pauses without a resume between them are reported once.
    void Pause();
    // Coming back; nothing happens unless paused.
    void Resume();
    // The application is closing; reported once.
    void Quit();

    bool IsPaused() const { return paused; }
    size_t ListenerCount() const;

private:
    struct Entry {
        ListenerId id;
        AppEvent event;
        Listener listener;
        bool removed;
    };
    void Raise(AppEvent event);

    std::vector<Entry> entries;
    ListenerId nextId = 1;
    int raising = 0; // nesting depth of Raise; removed entries are swept when it returns to 0
    bool paused = false;
    bool quit = false;
};

} // namespace Engine
