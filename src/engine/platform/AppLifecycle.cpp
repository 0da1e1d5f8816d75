/*
 * Turns pause, resume and quit calls into events for the subscribed listeners. The two flags drop
 * calls that would change nothing, and quit is final: after it neither Pause nor Resume raises
 * anything. Raise walks the entry list by index, so a removal during a walk only marks its entry,
 * and the marked ones are erased once the outermost Raise ends.
 */
#include "engine/platform/AppLifecycle.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace Engine {

namespace {
const char* EventName(AppEvent event) {
    switch (event) {
    case AppEvent::Pause:
        return "pause";
    case AppEvent::Resume:
        return "resume";
    case AppEvent::Quit:
        return "quit";
    }
    return "?";
}
} // namespace

AppLifecycle::ListenerId AppLifecycle::Subscribe(AppEvent event, Listener listener) {
    ListenerId id = nextId++;
    entries.push_back({id, event, std::move(listener), false});
    return id;
}

bool AppLifecycle::Unsubscribe(ListenerId id) {
    for (Entry& e : entries)
        if (e.id == id && !e.removed) {
            // The mark makes a running Raise skip this entry; erasing it then would shift later
            // entries under the index of that loop.
            e.removed = true;
            if (raising == 0) std::erase_if(entries, [](const Entry& x) { return x.removed; });
            return true;
        }
    return false;
}

size_t AppLifecycle::ListenerCount() const {
    return size_t(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.removed; }));
}

void AppLifecycle::Pause() {
    if (paused || quit) return;
    // Set before raising, so a listener that calls Pause again returns at once instead of
    // recursing.
    paused = true;
    Raise(AppEvent::Pause);
}

void AppLifecycle::Resume() {
    if (!paused || quit) return;
    paused = false;
    Raise(AppEvent::Resume);
}

void AppLifecycle::Quit() {
    if (quit) return;
    quit = true;
    Raise(AppEvent::Quit);
}

void AppLifecycle::Raise(AppEvent event) {
    ++raising;
    // Only the listeners present now; the vector may grow (and move) while they run, so index it and
    // call a copy of each listener.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].removed || entries[i].event != event) continue;
        Listener listener = entries[i].listener;
        try {
            listener();
        } catch (const std::exception& e) {
            Log::Exception(e, EventName(event));
        } catch (...) {
            Log::Error("A {} listener threw an unknown exception", EventName(event));
        }
    }
    if (--raising == 0) std::erase_if(entries, [](const Entry& x) { return x.removed; });
}

} // namespace Engine
