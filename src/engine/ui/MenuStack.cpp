#include "engine/ui/MenuStack.h"

#include <algorithm>

namespace Engine {

void MenuStack::Remove(IBackHandler* menu) {
    std::erase(stack, menu);
}

bool MenuStack::Contains(const IBackHandler* menu) const {
    return std::find(stack.begin(), stack.end(), menu) != stack.end();
}

bool MenuStack::HandleBack() {
    // A copy: the menus hide (and leave the stack) while it is walked.
    std::vector<IBackHandler*> copy = stack;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        // One that left the stack during this walk (hidden by another's back) is not asked.
        if (!Contains(*it)) continue;
        if ((*it)->OnBack()) return true;
    }
    return false;
}

} // namespace Engine
