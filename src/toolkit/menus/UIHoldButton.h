#pragma once
// Press and hold: `onHold` is raised once when a press has lasted longer than `holdDuration` (real
// time), then the press is forgotten. The interface glue calls PointerDown and PointerUp from the
// button's press and release.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Toolkit {

class UIHoldButton : public Engine::Component {
    WAVECITY_COMPONENT(UIHoldButton)
public:
    float holdDuration = 1;
    Engine::Event<> onHold;
    // Real time of the press; -1 when not held.
    float holdTime = -1;

    void PointerDown() { holdTime = float(GetTime().UnscaledNow()); }
    void PointerUp() { holdTime = -1; }

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("holdDuration", holdDuration); }

protected:
    void Update() override {
        if (holdTime >= 0 && GetTime().UnscaledNow() - double(holdTime) > holdDuration) {
            holdTime = -1;
            onHold.Raise();
        }
    }
};

} // namespace Toolkit
