#pragma once
// Interface elements over points of the 3D scene: a marker over an enemy, a label over a building.
// An element is placed so that its pivot sits where the camera sees the point; a point behind the
// camera leaves it where it is.
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>

namespace Engine {
class Canvas;
class ToggleWidget;
class Widget;
} // namespace Engine

namespace Toolkit {

struct UIUtils {
    // `cam` null: the main camera (nothing happens without one). The element must be in a canvas.
    static void AlignToWorldPosition(const Engine::Vector3& point, Engine::Widget& element,
                                     const Engine::Camera* cam = nullptr);
    static void AlignToWorldObject(const Engine::SceneObject& object, Engine::Widget& element,
                                   const Engine::Camera* cam = nullptr);
};

// The element named `element` in `canvas` (set by the screen that builds it) follows a fixed point:
// aligned when it starts, then every frame while `keepAligned`.
class UIAlignToWorldPosition : public Engine::Component {
    WAVECITY_COMPONENT(UIAlignToWorldPosition)
public:
    Engine::Canvas* canvas = nullptr; // not owned
    std::string element;              // path in the canvas
    Engine::Vector3 targetPosition;
    bool keepAligned = false;

    void AlignNow();
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("element", element);
        v.Field("targetPosition", targetPosition);
        v.Field("keepAligned", keepAligned);
    }

protected:
    void Start() override { AlignNow(); }
    void Update() override {
        if (keepAligned) AlignNow();
    }
};

// The same following a scene object, while it exists.
class UIAlignToWorldTarget : public Engine::Component {
    WAVECITY_COMPONENT(UIAlignToWorldTarget)
public:
    Engine::Canvas* canvas = nullptr; // not owned
    std::string element;
    Engine::ObjectHandle target;
    bool keepAligned = false;

    void AlignNow();
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("element", element);
        v.Field("target", target);
        v.Field("keepAligned", keepAligned);
    }

protected:
    void Start() override { AlignNow(); }
    void Update() override {
        if (keepAligned) AlignNow();
    }
};

// Shows `offGraphic` exactly while `toggle` is off, now and at each change of the toggle. Both must be
// in the same canvas; the picture is found again by its path at each change, so removing it is safe.
struct UIToggleOffGraphic {
    static void Bind(Engine::ToggleWidget& toggle, Engine::Widget& offGraphic);
};

} // namespace Toolkit
