#pragma once
// Writes declared fields to JSON in the authored format (inspection, debug display, dumps): a record
// becomes an object with every declared field, so that a dump read back gives the same values.
#include "engine/scene/Fields.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Engine {

// Names object and component references in a dump; without one, a set reference is written as "?".
class ReferenceNamer {
public:
    virtual nlohmann::json NameObject(const ObjectHandle& handle) = 0;
    virtual nlohmann::json NameComponent(const ComponentSlot& slot) = 0;

protected:
    ~ReferenceNamer() = default;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(ReferenceNamer* namer = nullptr) : namer(namer) {}

    // The writer only reads the record; it takes a mutable one because visiting is shared with readers.
    template <typename R>
    nlohmann::json Write(R& record) {
        nlohmann::json out;
        stack.push_back(&out);
        Value(record);
        stack.pop_back();
        return out;
    }
    // For types whose fields are reached through a virtual VisitFields (components, assets).
    template <typename R>
    nlohmann::json WriteFields(R& record) {
        nlohmann::json out = nlohmann::json::object();
        stack.push_back(&out);
        record.VisitFields(*this);
        stack.pop_back();
        return out;
    }

protected:
    bool BeginField(std::string_view name) override;
    void EndField() override { stack.pop_back(); }
    bool BeginRecord() override;
    size_t BeginList(size_t size) override;
    void BeginElement(size_t index) override;
    void EndElement() override { stack.pop_back(); }

    void OnBool(bool& v) override { Set(v); }
    void OnInt32(int32_t& v) override { Set(v); }
    void OnInt64(int64_t& v) override { Set(v); }
    void OnFloat(float& v) override;
    void OnDouble(double& v) override { Set(v); }
    void OnString(std::string& v) override { Set(v); }
    void OnVector2(Vector2& v) override;
    void OnVector3(Vector3& v) override;
    void OnQuaternion(Quaternion& v) override;
    void OnColor(Color& v) override { Set(v.ToHex()); }
    void OnCurve(AnimationCurve& v) override;
    void OnGradient(Gradient& v) override;
    void OnEnum(int64_t& value, const EnumTable* names) override;
    void OnObject(ObjectHandle& h) override;
    void OnComponent(const ComponentSlot& slot) override;
    void OnAsset(AssetRefBase& ref, const AssetKind& kind) override;
    void OnTemplate(TemplateRef& ref) override;

private:
    template <typename T>
    void Set(T&& v) {
        *stack.back() = std::forward<T>(v);
    }

    ReferenceNamer* namer;
    std::vector<nlohmann::json*> stack;
};

// A float written with the fewest digits that read back as the same float (0.45, not 0.449999988).
double ShortestFloat(float f);

// The declared fields of a record, a component or a definition asset as JSON.
template <typename R>
nlohmann::json DumpFields(const R& record, ReferenceNamer* namer = nullptr) {
    JsonFieldWriter writer(namer);
    // Visiting takes a mutable record; the writer changes nothing.
    R& visited = const_cast<R&>(record);
    if constexpr (FieldRecord<R> && !std::is_polymorphic_v<R>)
        return writer.Write(visited);
    else
        return writer.WriteFields(visited);
}

} // namespace Engine
