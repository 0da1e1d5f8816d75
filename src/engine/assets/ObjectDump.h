#pragma once
// Inspection of object trees: a scene object and everything below it written in the template format
// (name, active, layer, tag, transform, components with their declared fields, children), with
// references inside the tree written as template paths ("Visual", "Body/Gun:Weapon", ".") and
// references outside it as "/" followed by the target's path in its scene. A dump of a loaded
// template reads back as the same template.
#include <nlohmann/json.hpp>

#include <string>

namespace Engine {

class Component;
class ObjectTemplate;
class SceneObject;

nlohmann::json DumpObject(const SceneObject& root);
// A template as authored (its root with its own "active" flag, not the stored prototype's).
nlohmann::json DumpTemplate(const ObjectTemplate& source);
// The declared fields of one component, references named relative to `root`.
nlohmann::json DumpComponent(const Component& component, const SceneObject& root);

// The path of `target` from `root` as templates write it: "." for the root itself, child names
// joined by "/" below it; empty when `target` is not inside `root`.
std::string RelativePath(const SceneObject& root, const SceneObject& target);

} // namespace Engine
