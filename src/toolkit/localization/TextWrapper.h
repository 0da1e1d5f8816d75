#pragma once
// One text property for whatever shows text on an object and below it: the interface components that
// display text implement ITextDisplay, and a TextWrapper writes each text it is given to all of them.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>
#include <vector>

namespace Toolkit {

// A component that shows a text (an interface label, a rich text, a world-space text).
class ITextDisplay : public Engine::Component {
public:
    virtual void SetDisplayedText(const std::string& text) = 0;
};

class TextWrapper : public Engine::Component {
    WAVECITY_COMPONENT(TextWrapper)
public:
    // Find the displays on this object and below it, once, at wake-up or before the first text.
    bool autoFind = true;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("autoFind", autoFind); }

    const std::string& text() const { return _text; }
    void text(std::string value);

    // The displays found (inactive ones included); those destroyed since read as empty.
    const std::vector<Engine::ComponentHandle<ITextDisplay>>& Displays() const { return displays; }
    bool AutoFindDone() const { return autoFindDone; }

protected:
    void Awake() override { FindDisplays(); }

private:
    void FindDisplays();

    std::vector<Engine::ComponentHandle<ITextDisplay>> displays;
    bool autoFindDone = false;
    std::string _text;
};

} // namespace Toolkit
