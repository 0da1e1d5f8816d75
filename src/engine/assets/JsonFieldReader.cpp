/*
 * Fills declared fields from a JSON tree as the visitor behind Read and ReadFields. A stack of
 * frames holds the node being read, and `path` grows and shrinks along with it, so that a failure
 * can name its exact place. The value handlers take the node on top of the stack, check its kind
 * and limits, and then write the field or throw. Asset and template references are looked up on
 * the spot, while object and component references are queued with pointers to the fields
 * themselves. The names asked for are noted as well, so that leftover keys can be reported when a
 * record ends.
 */
#include "engine/assets/JsonFieldReader.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

using Json = nlohmann::json;

JsonFieldReader::JsonFieldReader(std::string file_, ReferenceResolver* resolver_, bool collectReferences_)
    : file(std::move(file_)), resolver(resolver_), collectReferences(collectReferences_) {}

// The path is replaced by `at`, not extended, so reads on one reader follow one another and are
// not nested. The node is held by pointer and must outlive the read.
void JsonFieldReader::Enter(const Json& node, std::string_view at,
                            std::span<const std::string_view> reserved) {
    frames.push_back({&node, path.size()});
    path = at;
    reservedKeys = reserved;
}

void JsonFieldReader::Leave() {
    path.resize(frames.back().pathLength);
    frames.pop_back();
    reservedKeys = {};
}

// With the path "stages[0]" and the field "count" the error names "stages[0].count". At the root
// the field stands alone, and with both empty the error concerns the whole file.
void JsonFieldReader::Fail(std::string_view field, std::string_view message) {
    std::string at = path;
    if (!field.empty()) {
        if (!at.empty()) at += '.';
        at += field;
    }
    throw AssetError(file, at, std::string(message));
}

void JsonFieldReader::Expected(std::string_view what) {
    Fail({}, fmt::format("expected {}, got {}", what, DescribeJson(Current())));
}

namespace {
// Element 1 of "offset" is named "offset[1]"; kWholeField leaves the path as it is.
std::string ElementPath(const std::string& path, size_t element) {
    return element == FieldVisitor::kWholeField ? path : fmt::format("{}[{}]", path, element);
}
} // namespace

void JsonFieldReader::OnOutOfRange(double value, const FieldRule& rule, size_t element) {
    throw AssetError(file, ElementPath(path, element),
                     fmt::format("{} is out of range: expected {}", value, rule.DescribeRange()));
}

void JsonFieldReader::OnMissingField(std::string_view name) {
    Fail(name, "is required and missing");
}

// Ids are only noted here, not checked, since the file that defines one may be read later. Without
// a list to keep them in they are dropped.
void JsonFieldReader::OnId(const std::string& id, const FieldRule& rule, size_t element) {
    if (idUses)
        idUses->push_back({std::string(rule.idKind), id, file, ElementPath(path, element), rule.definesId});
}

bool JsonFieldReader::BeginField(std::string_view name) {
    const Json& record = Current();
    auto it = record.find(name);
    // Noted even when the key is absent, which does no harm, as the list is only used to excuse
    // keys that are present. It stores views, so the names must stay alive until the record ends.
    visited.push_back(name);
    // No frame has been pushed at this point, so EndField must be called only after a true result.
    if (it == record.end()) return false;
    frames.push_back({&*it, path.size()});
    if (!path.empty()) path += '.';
    path += name;
    return true;
}

void JsonFieldReader::EndField() {
    path.resize(frames.back().pathLength);
    frames.pop_back();
}

bool JsonFieldReader::BeginRecord() {
    if (!Current().is_object()) Expected("an object");
    // Records share one `visited` list. The start index marks where this record's names begin, so
    // a nested record neither sees nor excuses the names of the one around it.
    records.push_back({&Current(), visited.size()});
    for (std::string_view key : reservedKeys)
        visited.push_back(key);
    // Cleared at once, so that the caller's keys apply to this record alone and not to records
    // nested in it.
    reservedKeys = {};
    return true;
}

void JsonFieldReader::EndRecord() {
    RecordFrame record = records.back();
    records.pop_back();
    auto begin = visited.begin() + std::ptrdiff_t(record.visitedStart);
    // If a record asked for "id" and "count" and the JSON holds "id" and "cout", only "cout" is
    // warned about. A misspelt key therefore shows up here, while its field keeps the default.
    for (const auto& [key, value] : record.node->items()) {
        if (std::find(begin, visited.end(), std::string_view(key)) != visited.end()) continue;
        Log::WarningIn(file, "{}{}{}: unknown field, ignored", path, path.empty() ? "" : ".", key);
    }
    // Cutting the list back to its start index leaves the outer record's names as they were before
    // this record began.
    visited.erase(begin, visited.end());
}

// The field's present size is ignored; the length comes from the JSON. The limit is applied before
// the length is returned, so an overlong list is refused before any element is read.
size_t JsonFieldReader::BeginList(size_t) {
    if (!Current().is_array()) Expected("a list");
    if (Current().size() > kMaxAuthoredListLength)
        Fail({}, fmt::format("has {} entries, more than the {} a list may have", Current().size(),
                             kMaxAuthoredListLength));
    return Current().size();
}

void JsonFieldReader::BeginElement(size_t index) {
    const Json& list = Current();
    frames.push_back({&list[index], path.size()});
    path += fmt::format("[{}]", index);
}

// Elements and fields push the same kind of frame, so leaving either restores the path and the
// node in the same way.
void JsonFieldReader::EndElement() {
    EndField();
}

void JsonFieldReader::OnBool(bool& v) {
    if (!Current().is_boolean()) Expected("true or false");
    v = Current().get<bool>();
}

// Read wide first and then narrowed, so that 3000000000 is refused instead of wrapping round to a
// negative number.
void JsonFieldReader::OnInt32(int32_t& v) {
    int64_t wide = 0;
    OnInt64(wide);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        Expected("a 32-bit integer");
    v = int32_t(wide);
}

void JsonFieldReader::OnInt64(int64_t& v) {
    // Integers are taken from the parser's integer storage, never through a double, so that every
    // 64-bit value (counts, currencies, time stamps) arrives exactly.
    const Json& n = Current();
    // The JSON library counts unsigned numbers as integers too, and its parser stores non-negative
    // literals as unsigned: -5 takes this branch and 5 the next. A literal such as 5.0 is stored
    // as floating point and is refused by both.
    if (n.is_number_integer() && !n.is_number_unsigned()) {
        v = n.get<int64_t>();
    } else if (n.is_number_unsigned()) {
        uint64_t u = n.get<uint64_t>();
        // Compared while still unsigned: 9223372036854775808 is one more than an int64_t can hold
        // and would turn negative in the cast.
        if (u > uint64_t(std::numeric_limits<int64_t>::max())) Expected("a 64-bit integer");
        v = int64_t(u);
    } else {
        Expected("an integer");
    }
}

// Integers are accepted as well, so an author may write 2 for 2.0.
double JsonFieldReader::Number() {
    if (!Current().is_number()) Expected("a number");
    return Current().get<double>();
}

void JsonFieldReader::OnFloat(float& v) {
    double d = Number();
    // The largest float is about 3.4e38, so 1e39 is a valid double but is refused here; converting
    // it to float would be undefined.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) Expected("a number in float range");
    v = float(d);
}

void JsonFieldReader::OnDouble(double& v) {
    v = Number();
}

void JsonFieldReader::OnString(std::string& v) {
    if (!Current().is_string()) Expected("a string");
    const std::string& text = Current().get_ref<const std::string&>();
    // The limit counts bytes, not characters: an accented letter in UTF-8 takes two or more.
    if (text.size() > kMaxAuthoredTextBytes)
        Fail({}, fmt::format("is a text of {} bytes, more than the {} a text may have", text.size(),
                             kMaxAuthoredTextBytes));
    v = text;
}

// The count must match exactly; a short list is not filled up with zeros. Going through
// BeginElement makes an error in the second number name "offset[1]" and not just "offset".
void JsonFieldReader::Floats(float* out, size_t count, std::string_view shape) {
    const Json& n = Current();
    if (!n.is_array() || n.size() != count) Expected(shape);
    for (size_t i = 0; i < count; ++i) {
        BeginElement(i);
        OnFloat(out[i]);
        EndElement();
    }
}

void JsonFieldReader::OnVector2(Vector2& v) {
    float f[2];
    Floats(f, 2, "[x, y]");
    v = {f[0], f[1]};
}

void JsonFieldReader::OnVector3(Vector3& v) {
    float f[3];
    Floats(f, 3, "[x, y, z]");
    v = {f[0], f[1], f[2]};
}

// Authored as three angles, not four components, so a list of four numbers is refused.
void JsonFieldReader::OnQuaternion(Quaternion& v) {
    float f[3];
    Floats(f, 3, "Euler angles in degrees [x, y, z]");
    v = Quaternion::Euler(f[0], f[1], f[2]);
}

void JsonFieldReader::OnColor(Color& v) {
    const Json& n = Current();
    std::optional<Color> c;
    if (n.is_string()) c = Color::FromHex(n.get_ref<const std::string&>());
    // Reached with no colour both for a node that is not a string and for text that FromHex does
    // not accept, so one message covers the two cases.
    if (!c) Expected("a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = *c;
}

// The part before the first ": " becomes the field path and the rest the detail: "tint[0].t:
// expected a number" is split into "tint[0].t" and "expected a number". A message without that
// separator is reported at the current path. The field part is used as it stands, which is why the
// FromJson calls are given the full path.
void JsonFieldReader::Rethrow(const std::exception& e) {
    std::string_view message = e.what();
    size_t colon = message.find(": ");
    if (colon == std::string_view::npos) Fail({}, message);
    throw AssetError(file, std::string(message.substr(0, colon)), std::string(message.substr(colon + 2)));
}

void JsonFieldReader::OnCurve(AnimationCurve& v) {
    try {
        v = AnimationCurve::FromJson(Current(), path);
    } catch (const std::runtime_error& e) {
        Rethrow(e);
    }
}

void JsonFieldReader::OnGradient(Gradient& v) {
    try {
        v = Gradient::FromJson(Current(), path);
    } catch (const std::runtime_error& e) {
        Rethrow(e);
    }
}

// A name must be in the table, and so must an integer when there is a table; without one any
// 64-bit integer passes and names are refused. `value` is written only after these checks, so a
// refused entry leaves it unchanged.
void JsonFieldReader::OnEnum(int64_t& value, const EnumTable* names) {
    const Json& n = Current();
    if (n.is_string() && names) {
        const std::string& text = n.get_ref<const std::string&>();
        if (const EnumTable::Entry* e = names->FindName(text)) {
            value = e->value;
            return;
        }
        Fail({}, fmt::format("unknown value \"{}\", expected one of {}", text, names->NameList()));
    }
    if (n.is_number_integer()) {
        int64_t raw = 0;
        OnInt64(raw);
        if (names && !names->FindValue(raw))
            Fail({}, fmt::format("no value {} in this list, expected one of {}", raw, names->NameList()));
        value = raw;
        return;
    }
    Expected(names ? "a value name or an integer" : "an integer");
}

// The pointer leads into the JSON document and is valid only as long as that lives, which is why
// the queued references copy the text.
const std::string* JsonFieldReader::ReferenceText(std::string_view what) {
    const Json& n = Current();
    if (n.is_null()) return nullptr;
    if (!n.is_string()) Expected(what);
    const std::string& text = n.get_ref<const std::string&>();
    return text.empty() ? nullptr : &text;
}

void JsonFieldReader::OnObject(ObjectHandle& h) {
    const std::string* text = ReferenceText("a path inside the template");
    // Cleared before anything else, so the handle is empty, not left at its default, until the
    // queued reference is resolved.
    h.Reset();
    if (!text) return;
    if (!collectReferences) Fail({}, "object references can only be made inside a template");
    // The address of the handle is kept, so the record that holds it must not move or be destroyed
    // before the references are resolved.
    pending.push_back({path, *text, &h, {}});
}

void JsonFieldReader::OnComponent(const ComponentSlot& slot) {
    const std::string* text = ReferenceText("a path inside the template, as \"path\" or \"path:Type\"");
    slot.Set(nullptr);
    if (!text) return;
    if (!collectReferences) Fail({}, "component references can only be made inside a template");
    // The null object pointer marks this entry as a component reference.
    pending.push_back({path, *text, nullptr, slot});
}

void JsonFieldReader::OnAsset(AssetRefBase& ref, const AssetKind& kind) {
    const std::string* id = ReferenceText(fmt::format("the id of a {}", kind.typeName));
    // An empty reference is settled before the resolver is needed, so null and "" are accepted
    // even by a reader that has none.
    if (!id) {
        ref.Assign(nullptr);
        return;
    }
    if (!resolver) Fail({}, "asset references cannot be resolved here");
    const Asset* asset = resolver->FindAsset(*id);
    // Asked only after the lookup came back empty: a failure already reported clears the reference
    // and reading goes on, while an unknown id is an error of this file.
    if (!asset && resolver->FailedAndReported(false, *id)) {
        ref.Assign(nullptr);
        return;
    }
    if (!asset) Fail({}, fmt::format("no {} with id \"{}\"", kind.typeName, *id));
    // An id says nothing about the type of its asset, so the type is compared before the reference
    // is set.
    if (!asset->IsA(kind.typeName))
        Fail({}, fmt::format("asset \"{}\" is a {}, expected a {}", *id, asset->TypeName(), kind.typeName));
    ref.Assign(asset);
}

// Follows the same steps as OnAsset, but without a type test, as there is only one kind of
// template.
void JsonFieldReader::OnTemplate(TemplateRef& ref) {
    const std::string* id = ReferenceText("the id of a template");
    if (!id) {
        ref = TemplateRef();
        return;
    }
    if (!resolver) Fail({}, "template references cannot be resolved here");
    const ObjectTemplate* found = resolver->FindTemplate(*id);
    if (!found && resolver->FailedAndReported(true, *id)) {
        ref = TemplateRef();
        return;
    }
    if (!found) Fail({}, fmt::format("no template with id \"{}\"", *id));
    ref = TemplateRef(found);
}

} // namespace Engine
