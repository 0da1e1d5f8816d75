/*
 * Collects the text displays once and passes each new text on to those still alive.
 */
#include "toolkit/localization/TextWrapper.h"

namespace Toolkit {

void TextWrapper::FindDisplays() {
    // Before the component is attached this returns without marking the search done, so a later
    // call tries again.
    if (!autoFind || autoFindDone || !IsAttached()) return;
    std::vector<ITextDisplay*> found;
    GetComponentsInChildren(found, true);
    for (ITextDisplay* display : found)
        displays.push_back(Engine::HandleOf(display));
    autoFindDone = true;
}

void TextWrapper::text(std::string value) {
    FindDisplays();
    _text = std::move(value);
    for (const auto& handle : displays)
        if (ITextDisplay* display = handle.Get()) display->SetDisplayedText(_text);
}

} // namespace Toolkit
