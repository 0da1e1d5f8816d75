#pragma once
// An object template: a tree of scene objects with components, authored as JSON under
// data/templates/ and loaded once by the asset database into a prototype tree. Instantiating it
// (see Instantiate.h) deep-copies the prototype; the JSON is never read again.
//
//   { "name": "EnemyRunner", "layer": "Enemy", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "AI", "maxSpeed": 4.5, "leanTransform": "Visual" } ],
//     "children": [ { "name": "Visual", "components": [ ... ], "children": [ ... ] } ] }
//
// Every key is optional. "rotation" is Euler degrees. A component is its registered type name and
// the fields it declares. References inside the template are paths from the template's root:
// "Visual", "Body/Gun" (child names, the first child of that name), "." for the root itself; a
// component reference may name the type, "Body/Gun:Weapon", else it takes the first component of
// the field's type on that object.
#include "engine/scene/Handle.h"

#include <string>

namespace Engine {

class ObjectTemplate {
public:
    const std::string& Id() const { return id; }
    // The file it was read from, for messages.
    const std::string& File() const { return file; }
    // The prototype's root, kept inactive in the database's library scene. Read its components to
    // learn about the template; never change or activate it.
    ObjectHandle Root() const { return root; }
    // The root's own authored "active" flag (the prototype itself is always kept inactive).
    bool ActiveSelf() const { return activeSelf; }
    const std::string& Name() const { return name; }

private:
    friend class AssetDatabase;
    friend class TemplateLoader;
    std::string id, file, name;
    ObjectHandle root;
    bool activeSelf = true;
};

} // namespace Engine
