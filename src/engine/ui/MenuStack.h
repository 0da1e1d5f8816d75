#pragma once
// The popup stack of the menus and what the back key does with it: shown menus are pushed (a menu
// shown twice is there twice), hidden ones removed wherever they are, and back asks the menus from
// the top down until one takes it. Menus remove themselves before they are destroyed.
#include <cstddef>
#include <vector>

namespace Engine {

class IBackHandler {
public:
    virtual ~IBackHandler() = default;
    // True when the menu took the back key (it usually hides itself).
    virtual bool OnBack() = 0;
};

class MenuStack {
public:
    void Push(IBackHandler* menu) { stack.push_back(menu); }
    // Removes every occurrence.
    void Remove(IBackHandler* menu);
    void Clear() { stack.clear(); }
    // Asks each menu of a copy of the stack, top first, until one takes it; false when none did.
    bool HandleBack();

    IBackHandler* Top() const { return stack.empty() ? nullptr : stack.back(); }
    size_t Count() const { return stack.size(); }
    bool Contains(const IBackHandler* menu) const;
    const std::vector<IBackHandler*>& Items() const { return stack; }

private:
    std::vector<IBackHandler*> stack;
};

} // namespace Engine
