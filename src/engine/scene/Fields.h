#pragma once
// Field declarations. A type lists its fields once, in VisitFields, and that one list serves loading
// from JSON, remapping references when an object tree is cloned, and inspection (debug display,
// dumping to JSON):
//
//     void VisitFields(FieldVisitor& v) override {
//         v.Field("maxSpeed", maxSpeed);
//         v.Field("leanTransform", leanTransform);
//     }
//
// Supported field types: bool, int32_t, int64_t, float, double, std::string, Vector2, Vector3,
// Quaternion (authored as Euler degrees), Color, AnimationCurve, Gradient, enums (named with
// WAVECITY_ENUM_NAMES, or plain integers), nested records (any type with a VisitFields(FieldVisitor&)
// member), std::vector of any of these, ObjectHandle and ComponentHandle<T> (paths inside a template),
// AssetRef<T> (definition assets by id) and TemplateRef (object templates by id). Every field is optional: a
// visitor that finds no value for it leaves the default alone.
//
// A field may declare what it accepts beyond its type, as a FieldRule after its value:
//
//     v.Field("count", count, FieldRule::AtLeast(0));
//     v.Field("destroyDist", destroyDist, FieldRule::Above(0).Required());
//     v.Field("raceGroupId", raceGroupId, FieldRule::Names("race group"));
//
// Loading refuses a value outside the range (for a list of numbers, any element outside it) and a
// required field that is absent; the data check matches the ids a field names against the ids other
// fields define.
//
// Lives in the scene layer so that components can declare fields; the visitors that read and write
// JSON live in engine/assets.
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class AnimationCurve; // engine/math/AnimationCurve.h
class Gradient;       // engine/math/Gradient.h
class Asset;          // engine/assets/Asset.h
class ObjectTemplate; // engine/assets/ObjectTemplate.h
class FieldVisitor;

// ---------------------------------------------------------------------------------------------------
// Enum names. After an enum's declaration, at namespace scope:
//     WAVECITY_ENUM_NAMES(PickupType, PT_COIN, PT_WEAPON, PT_BUFF)
// lets the enum be authored by value name ("PT_COIN") as well as by integer.
class EnumTable {
public:
    struct Entry {
        std::string_view name;
        int64_t value;
    };

    template <typename E>
    requires std::is_enum_v<E> EnumTable(std::string_view commaSeparatedNames,
                                         std::initializer_list<E> values) {
        std::vector<int64_t> raw;
        raw.reserve(values.size());
        for (E e : values)
            raw.push_back(static_cast<int64_t>(e));
        Init(commaSeparatedNames, raw);
    }

    std::span<const Entry> Entries() const { return entries; }
    const Entry* FindName(std::string_view name) const;
    const Entry* FindValue(int64_t value) const;
    // "PT_COIN, PT_WEAPON, ..." for messages.
    std::string NameList() const;

private:
    void Init(std::string_view names, const std::vector<int64_t>& values);
    std::vector<Entry> entries;
};

#define WAVECITY_ENUM_NAMES(Type, ...)                                                                       \
    [[maybe_unused]] inline const ::Engine::EnumTable& EnumNames(Type) {                                     \
        using enum Type;                                                                                     \
        static const ::Engine::EnumTable table(#__VA_ARGS__, std::initializer_list<Type>{__VA_ARGS__});      \
        return table;                                                                                        \
    }

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::same_as<const EnumTable&>;
};

// ---------------------------------------------------------------------------------------------------
// References to definition assets and templates. Both point at instances owned by the asset
// database, which lives as long as the application; one instance per id is shared by every user.
class AssetRefBase {
public:
    const Asset* Raw() const { return asset; }
    void Assign(const Asset* target) { asset = target; }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRefBase& o) const { return asset == o.asset; }

protected:
    const Asset* asset = nullptr;
};

// A typed reference to a definition asset: T derives from Asset. Definitions are read-only at run time.
template <typename T>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;
    explicit AssetRef(const T* target) { asset = target; }
    const T* Get() const { return static_cast<const T*>(asset); }
    const T* operator->() const { return Get(); }
    const T& operator*() const { return *Get(); }
};

// The unqualified name of a type, taken from the compiler's name of this function so that it works
// for a type that is only declared here (a definition may refer to one of a layer above it).
template <typename T>
constexpr std::string_view UnqualifiedTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t start = f.find("T = ") + 4;
    size_t end = f.find_first_of(";]", start);
    std::string_view name = f.substr(start, end - start);
    size_t colons = name.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

// What an asset reference field accepts: the asset type's name, checked against the asset's
// Asset::IsA, so that the field's type need not be complete where the field is declared.
struct AssetKind {
    std::string_view typeName;
};

template <typename T>
constexpr AssetKind AssetKindOf() {
    return {UnqualifiedTypeName<T>()};
}

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const ObjectTemplate* target) : target(target) {}
    const ObjectTemplate* Get() const { return target; }
    const ObjectTemplate* operator->() const { return target; }
    const ObjectTemplate& operator*() const { return *target; }
    explicit operator bool() const { return target != nullptr; }
    bool operator==(const TemplateRef& o) const { return target == o.target; }

private:
    const ObjectTemplate* target = nullptr;
};

// A type-erased view of a ComponentHandle<T> field, small enough to keep for a later fix-up.
struct ComponentSlot {
    void* handle = nullptr;
    const char* typeName = "Component"; // the handle's component type, for messages
    Component* (*get)(const void* handle) = nullptr;
    // Points the handle at `target` (null clears it); false when `target` is not a T.
    bool (*set)(void* handle, Component* target) = nullptr;

    Component* Get() const { return get(handle); }
    bool Set(Component* target) const { return set(handle, target); }
};

template <typename T>
ComponentSlot ComponentSlotFor(ComponentHandle<T>& h) {
    ComponentSlot slot;
    slot.handle = &h;
    if constexpr (requires { T::StaticTypeName(); }) slot.typeName = T::StaticTypeName();
    slot.get = [](const void* p) -> Component* { return static_cast<const ComponentHandle<T>*>(p)->Get(); };
    slot.set = [](void* p, Component* target) {
        auto& handle = *static_cast<ComponentHandle<T>*>(p);
        if (!target) {
            handle.Reset();
            return true;
        }
        T* typed = dynamic_cast<T*>(target);
        if (!typed) return false;
        handle = ComponentHandle<T>(typed);
        return true;
    };
    return slot;
}

// ---------------------------------------------------------------------------------------------------
// Authored data that breaks a precondition is rejected at load, naming the field. A record may declare
//     void Validate(FieldValidation& v) const { if (stages.empty()) v.Fail("stages", "needs a stage"); }
// which a loading visitor calls once the record's fields are read.
class FieldValidation {
public:
    virtual void Fail(std::string_view field, std::string_view message) = 0;

protected:
    ~FieldValidation() = default;
};

template <typename T>
concept FieldRecord = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};

template <typename T>
concept ValidatedRecord = requires(const T& t, FieldValidation& v) {
    t.Validate(v);
};

// Fields that can hold no reference; a visitor that only remaps references skips them.
template <typename T>
struct IsPlainField
    : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> ||
                         std::is_same_v<T, AnimationCurve> || std::is_same_v<T, Gradient>> {};
template <typename T>
struct IsPlainField<std::vector<T>> : IsPlainField<T> {};

// ---------------------------------------------------------------------------------------------------
// What a field accepts beyond its type: a range for numbers, presence, and for a text field the kind
// of id it names (a reference the data check resolves) or defines.
struct FieldRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExcluded = false;
    bool required = false;
    // For text fields: the kind of id ("race group", "stat", "text"); empty when the text is no id.
    std::string_view idKind;
    bool definesId = false; // the field gives an id of idKind rather than naming one

    static constexpr FieldRule Range(double lo, double hi) {
        FieldRule r;
        r.min = lo;
        r.max = hi;
        return r;
    }
    static constexpr FieldRule AtLeast(double lo) {
        return Range(lo, std::numeric_limits<double>::infinity());
    }
    static constexpr FieldRule AtMost(double hi) {
        return Range(-std::numeric_limits<double>::infinity(), hi);
    }
    // Strictly above `lo` (a health or a radius of 0 is refused), up to `hi`.
    static constexpr FieldRule Above(double lo, double hi = std::numeric_limits<double>::infinity()) {
        FieldRule r = Range(lo, hi);
        r.minExcluded = true;
        return r;
    }
    static constexpr FieldRule Names(std::string_view kind) {
        FieldRule r;
        r.idKind = kind;
        return r;
    }
    static constexpr FieldRule Defines(std::string_view kind) {
        FieldRule r = Names(kind);
        r.definesId = true;
        return r;
    }
    static constexpr FieldRule Present() {
        FieldRule r;
        r.required = true;
        return r;
    }
    constexpr FieldRule Required() const {
        FieldRule r = *this;
        r.required = true;
        return r;
    }

    // NaN is never admitted.
    constexpr bool Admits(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
    // "from 0 to 1", "above 0", "at least 1", ... for messages and field listings.
    std::string DescribeRange() const;
};

// Walks the fields of a record. The base class walks everything and does nothing; each visitor
// overrides what it cares about. Field() is the one call a type makes per field.
class FieldVisitor {
public:
    explicit FieldVisitor(bool referencesOnly = false) : referencesOnly(referencesOnly) {}
    // Copies one value of a field's type onto another (the type's own assignment).
    using AssignFn = void (*)(void* to, const void* from);
    virtual ~FieldVisitor() = default;
    FieldVisitor(const FieldVisitor&) = delete;
    FieldVisitor& operator=(const FieldVisitor&) = delete;

    template <typename T>
    void Field(std::string_view name, T& value, const FieldRule& rule = {}) {
        if (wholeFields) {
            OnWholeField(name, &value, [](void* to, const void* from) {
                *static_cast<T*>(to) = *static_cast<const T*>(from);
            });
            return;
        }
        if constexpr (IsPlainField<T>::value)
            if (referencesOnly) return;
        if (BeginField(name)) {
            Value(value);
            Check(value, rule, kWholeField);
            EndField();
        } else if (rule.required) {
            OnMissingField(name);
        }
    }

    // The value of the current field (or list element, or the top-level record).
    void Value(bool& v) { OnBool(v); }
    void Value(int32_t& v) { OnInt32(v); }
    void Value(int64_t& v) { OnInt64(v); }
    void Value(float& v) { OnFloat(v); }
    void Value(double& v) { OnDouble(v); }
    void Value(std::string& v) { OnString(v); }
    void Value(Vector2& v) { OnVector2(v); }
    void Value(Vector3& v) { OnVector3(v); }
    void Value(Quaternion& v) { OnQuaternion(v); }
    void Value(Color& v) { OnColor(v); }
    void Value(AnimationCurve& v) { OnCurve(v); }
    void Value(Gradient& v) { OnGradient(v); }
    void Value(ObjectHandle& v) { OnObject(v); }
    void Value(TemplateRef& v) { OnTemplate(v); }

    template <typename T>
    void Value(ComponentHandle<T>& v) {
        OnComponent(ComponentSlotFor(v));
    }
    template <typename T>
    void Value(AssetRef<T>& v) {
        OnAsset(v, AssetKindOf<T>());
    }
    template <typename E>
    requires std::is_enum_v<E>
    void Value(E& v) {
        int64_t raw = static_cast<int64_t>(v);
        if constexpr (NamedEnum<E>)
            OnEnum(raw, &EnumNames(v));
        else
            OnEnum(raw, nullptr);
        v = static_cast<E>(raw);
    }
    template <FieldRecord R>
    void Value(R& record) {
        if (BeginRecord()) {
            record.VisitFields(*this);
            if constexpr (ValidatedRecord<R>)
                if (FieldValidation* validation = Validation()) record.Validate(*validation);
            EndRecord();
        }
    }
    template <typename T>
    void Value(std::vector<T>& list) {
        size_t size = BeginList(list.size());
        if (size != list.size()) list.resize(size);
        for (size_t i = 0; i < size; ++i) {
            BeginElement(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = list[i];
                Value(b);
                list[i] = b;
            } else {
                Value(list[i]);
            }
            EndElement();
        }
        EndList();
    }

    bool ReferencesOnly() const { return referencesOnly; }
    // The `element` of a rule's report that concerns the whole field rather than a list element.
    static constexpr size_t kWholeField = size_t(-1);

protected:
    // A visitor that takes each field whole rather than walking into its value (the copier).
    struct WholeFields {};
    explicit FieldVisitor(WholeFields) : referencesOnly(false), wholeFields(true) {}
    // Called instead of everything below for each field when taking fields whole.
    virtual void OnWholeField(std::string_view /*name*/, void* /*value*/, AssignFn /*assign*/) {}

    // Structure. BeginField returns false when the visitor has nothing for this field (for a reader:
    // the field is absent, so the default stays). BeginList returns the number of elements to visit;
    // the list is resized to it.
    virtual bool BeginField(std::string_view /*name*/) { return true; }
    virtual void EndField() {}
    virtual bool BeginRecord() { return true; }
    virtual void EndRecord() {}
    virtual size_t BeginList(size_t size) { return size; }
    virtual void BeginElement(size_t /*index*/) {}
    virtual void EndElement() {}
    virtual void EndList() {}
    // A loading visitor returns the validation that reports against the record being read.
    virtual FieldValidation* Validation() { return nullptr; }

    // A value the field's rule does not admit, and a required field the visitor has no value for. A
    // loading visitor refuses them; `element` is the index in a list field, or kWholeField.
    virtual void OnOutOfRange(double /*value*/, const FieldRule& /*rule*/, size_t /*element*/) {}
    virtual void OnMissingField(std::string_view /*name*/) {}
    // A text field that names or defines an id (FieldRule::idKind).
    virtual void OnId(const std::string& /*id*/, const FieldRule& /*rule*/, size_t /*element*/) {}

    // Values.
    virtual void OnBool(bool&) {}
    virtual void OnInt32(int32_t&) {}
    virtual void OnInt64(int64_t&) {}
    virtual void OnFloat(float&) {}
    virtual void OnDouble(double&) {}
    virtual void OnString(std::string&) {}
    virtual void OnVector2(Vector2&) {}
    virtual void OnVector3(Vector3&) {}
    virtual void OnQuaternion(Quaternion&) {}
    virtual void OnColor(Color&) {}
    virtual void OnCurve(AnimationCurve&) {}
    virtual void OnGradient(Gradient&) {}
    // `names` is null for an enum without declared names.
    virtual void OnEnum(int64_t& /*value*/, const EnumTable* /*names*/) {}
    virtual void OnObject(ObjectHandle&) {}
    virtual void OnComponent(const ComponentSlot&) {}
    virtual void OnAsset(AssetRefBase&, const AssetKind&) {}
    virtual void OnTemplate(TemplateRef&) {}

private:
    template <typename T>
    void Check(const T& value, const FieldRule& rule, size_t element) {
        if constexpr (std::is_arithmetic_v<T>) {
            if (!rule.Admits(double(value))) OnOutOfRange(double(value), rule, element);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!rule.idKind.empty() && !value.empty()) OnId(value, rule, element);
        } else if constexpr (requires {
                                 typename T::value_type;
                                 value.size();
                             }) {
            if constexpr (!std::is_same_v<T, std::string>)
                for (size_t i = 0; i < value.size(); ++i)
                    Check(value[i], rule, i);
        }
    }

    bool referencesOnly;
    bool wholeFields = false;
};

} // namespace Engine
