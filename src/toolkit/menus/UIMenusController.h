#pragma once
// The one owner of the menus below it. When it wakes it finds every menu below it (inactive ones
// too), gives each this controller, shows the default menu and hides the others. Each frame, on the
// release of the back key, it asks the shown menus from the top of the popup stack down until one
// takes the key.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/menus/UIMenuBase.h"

#include <vector>

namespace Engine {
class InputState;
}

namespace Toolkit {

class UIMenusController : public Engine::Component {
    WAVECITY_COMPONENT(UIMenusController)
public:
    Engine::ComponentHandle<UIMenuBase> defaultMenu;
    std::vector<Engine::ComponentHandle<UIMenuBase>> AllSubMenus;
    std::vector<Engine::ComponentHandle<UIMenuBase>> popupStack;

    // Where the back key is read (not owned); none reads no key.
    void SetInput(const Engine::InputState* in) { input = in; }

    virtual void InitSubMenu(UIMenuBase& menu);
    void HideAll();
    void HideAllExcept(UIMenuBase* except);
    // A menu shown twice is pushed twice; popping removes every occurrence.
    void PushPopup(UIMenuBase* popup);
    void PopPopup(UIMenuBase* popup);
    bool IsOnStack(const UIMenuBase* menu) const;
    // What the back key does; true when a menu took it.
    bool HandleBack();

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("defaultMenu", defaultMenu); }

protected:
    void Awake() override;
    void Update() override;

private:
    const Engine::InputState* input = nullptr;
};

} // namespace Toolkit
