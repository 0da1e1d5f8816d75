/*
 * Writes visited fields into a JSON tree, in forms that JsonFieldReader accepts for plain values.
 * A stack of node pointers marks where the next value goes: fields and elements push their node,
 * and the On methods fill the top one. Assets and templates are written as ids, while object and
 * component references need a namer to become text.
 */
#include "engine/assets/JsonFieldWriter.h"

#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>

namespace Engine {

// Finds the double that prints as briefly as the float does. Widening 0.1f directly would give
// 0.10000000149011612 in the file; going through the text "0.1" gives 0.1, which still reads back
// as the same float.
double ShortestFloat(float f) {
    char buf[32];
    // One byte is held back because to_chars writes no terminator and strtod needs one.
    auto result = std::to_chars(buf, buf + sizeof buf - 1, f);
    *result.ptr = '\0';
    return std::strtod(buf, nullptr);
}

bool JsonFieldWriter::BeginField(std::string_view name) {
    nlohmann::json& record = *stack.back();
    // Creates the key if it is absent. The library keeps objects in a std::map, so this address
    // stays valid when further keys are added.
    stack.push_back(&record[std::string(name)]);
    return true;
}

bool JsonFieldWriter::BeginRecord() {
    // An object already there is kept, so keys put in beforehand survive; anything else is
    // replaced.
    if (!stack.back()->is_object()) *stack.back() = nlohmann::json::object();
    return true;
}

size_t JsonFieldWriter::BeginList(size_t size) {
    nlohmann::json& list = *stack.back();
    list = nlohmann::json::array();
    // Sized up front so that element addresses stay put while they are written.
    list.get_ref<nlohmann::json::array_t&>().resize(size);
    return size;
}

void JsonFieldWriter::BeginElement(size_t index) {
    stack.push_back(&(*stack.back())[index]);
}

void JsonFieldWriter::OnFloat(float& v) {
    Set(ShortestFloat(v));
}

void JsonFieldWriter::OnVector2(Vector2& v) {
    Set(nlohmann::json::array({ShortestFloat(v.x), ShortestFloat(v.y)}));
}

void JsonFieldWriter::OnVector3(Vector3& v) {
    Set(nlohmann::json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)}));
}

// Written as three Euler angles, the form the reader turns back with Quaternion::Euler.
void JsonFieldWriter::OnQuaternion(Quaternion& v) {
    Vector3 e = v.EulerAngles();
    Set(nlohmann::json::array({ShortestFloat(e.x), ShortestFloat(e.y), ShortestFloat(e.z)}));
}

void JsonFieldWriter::OnCurve(AnimationCurve& v) {
    Set(v.ToJson());
}

void JsonFieldWriter::OnGradient(Gradient& v) {
    Set(v.ToJson());
}

void JsonFieldWriter::OnEnum(int64_t& value, const EnumTable* names) {
    if (names)
        if (const EnumTable::Entry* e = names->FindValue(value)) {
            Set(std::string(e->name));
            return;
        }
    // Without a table, or for a value the table does not list, the number itself is written.
    Set(value);
}

// Without a namer, a set handle becomes "?". The test looks at the id, not at whether the object
// can still be found.
void JsonFieldWriter::OnObject(ObjectHandle& h) {
    if (namer)
        Set(namer->NameObject(h));
    else if (h.Id().IsNull())
        Set(nullptr);
    else
        Set("?");
}

// Unlike for objects, the test here is the target itself, so a slot whose Get() gives null is
// written as null.
void JsonFieldWriter::OnComponent(const ComponentSlot& slot) {
    if (namer)
        Set(namer->NameComponent(slot));
    else if (slot.Get())
        Set("?");
    else
        Set(nullptr);
}

void JsonFieldWriter::OnAsset(AssetRefBase& ref, const AssetKind&) {
    if (ref.Raw())
        Set(ref.Raw()->Id());
    else
        Set(nullptr);
}

void JsonFieldWriter::OnTemplate(TemplateRef& ref) {
    if (ref)
        Set(ref->Id());
    else
        Set(nullptr);
}

} // namespace Engine
