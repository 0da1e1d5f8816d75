#pragma once
// Reads declared fields from JSON. Absent fields keep their defaults; present fields must have the
// declared kind, or loading stops with an AssetError naming the file, the field path and what was
// expected. Fields in the JSON that the type does not declare are logged as warnings and ignored.
// References to assets and templates are resolved at once through a ReferenceResolver; references to
// objects and components inside a template are collected, to be resolved once the whole tree exists.
#include "engine/scene/Fields.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ReferenceResolver {
public:
    // Null when there is no such asset or template; errors inside the referenced file propagate.
    virtual const Asset* FindAsset(std::string_view id) = 0;
    virtual const ObjectTemplate* FindTemplate(std::string_view id) = 0;
    // True when the asset or template failed to load and its error is already reported: a referrer
    // then goes on without it (checking a whole folder) instead of failing for it.
    virtual bool FailedAndReported(bool /*isTemplate*/, std::string_view /*id*/) const { return false; }

protected:
    ~ReferenceResolver() = default;
};

// A text field that names or defines an id (FieldRule::idKind), as read, for the data check.
struct IdUse {
    std::string kind;
    std::string id;
    std::string file;
    std::string field;
    bool defines = false;
};

// An object or component reference read from a template, waiting for its target to exist.
struct PendingReference {
    std::string field;  // the field path, for messages
    std::string target; // as authored: "Body/Gun", or "Body/Gun:Weapon" for a component
    ObjectHandle* object = nullptr;
    ComponentSlot component; // used when `object` is null
};

class JsonFieldReader final : public FieldVisitor, private FieldValidation {
public:
    // `file` names the source in messages. Without a resolver, asset and template references are
    // errors; unless `collectReferences`, so are object and component references.
    JsonFieldReader(std::string file, ReferenceResolver* resolver, bool collectReferences);

    // Reads `record` from `node`, whose path in the file is `path` ("" for the root). Keys listed in
    // `reservedKeys` belong to the caller and are not reported as unknown.
    template <typename R>
    void Read(const nlohmann::json& node, R& record, std::string_view path,
              std::initializer_list<std::string_view> reservedKeys = {}) {
        Enter(node, path, std::span<const std::string_view>(reservedKeys.begin(), reservedKeys.size()));
        Value(record);
        Leave();
    }
    // The same for a type whose fields are reached through a virtual VisitFields (components, assets).
    template <typename R>
    void ReadFields(const nlohmann::json& node, R& record, std::string_view path,
                    std::initializer_list<std::string_view> reservedKeys = {}) {
        Enter(node, path, std::span<const std::string_view>(reservedKeys.begin(), reservedKeys.size()));
        if (BeginRecord()) {
            record.VisitFields(*this);
            if constexpr (requires(FieldValidation & v) { record.Validate(v); }) record.Validate(*this);
            EndRecord();
        }
        Leave();
    }

    std::vector<PendingReference>& PendingReferences() { return pending; }
    // Where the ids named and defined by text fields go; none: they are not kept.
    void KeepIdsIn(std::vector<IdUse>* uses) { idUses = uses; }
    const std::string& File() const { return file; }

    // Throws an AssetError at the current path (with `field` appended when not empty).
    [[noreturn]] void Fail(std::string_view field, std::string_view message) override;

protected:
    bool BeginField(std::string_view name) override;
    void EndField() override;
    bool BeginRecord() override;
    void EndRecord() override;
    size_t BeginList(size_t size) override;
    void BeginElement(size_t index) override;
    void EndElement() override;
    FieldValidation* Validation() override { return this; }
    void OnOutOfRange(double value, const FieldRule& rule, size_t element) override;
    void OnMissingField(std::string_view name) override;
    void OnId(const std::string& id, const FieldRule& rule, size_t element) override;

    void OnBool(bool&) override;
    void OnInt32(int32_t&) override;
    void OnInt64(int64_t&) override;
    void OnFloat(float&) override;
    void OnDouble(double&) override;
    void OnString(std::string&) override;
    void OnVector2(Vector2&) override;
    void OnVector3(Vector3&) override;
    void OnQuaternion(Quaternion&) override;
    void OnColor(Color&) override;
    void OnCurve(AnimationCurve&) override;
    void OnGradient(Gradient&) override;
    void OnEnum(int64_t& value, const EnumTable* names) override;
    void OnObject(ObjectHandle&) override;
    void OnComponent(const ComponentSlot&) override;
    void OnAsset(AssetRefBase&, const AssetKind&) override;
    void OnTemplate(TemplateRef&) override;

private:
    struct Frame {
        const nlohmann::json* node;
        size_t pathLength; // of `path` before this frame was entered
    };
    struct RecordFrame {
        const nlohmann::json* node;
        size_t visitedStart; // index into `visited`
    };

    void Enter(const nlohmann::json& node, std::string_view path, std::span<const std::string_view> reserved);
    void Leave();
    const nlohmann::json& Current() const { return *frames.back().node; }
    [[noreturn]] void Expected(std::string_view what);
    // Turns a math reader's "<field>: <detail>" error into an AssetError of this file.
    [[noreturn]] void Rethrow(const std::exception& e);
    double Number();
    void Floats(float* out, size_t count, std::string_view shape);
    // A reference string, or nullptr for null / "" (no reference).
    const std::string* ReferenceText(std::string_view what);

    std::string file;
    ReferenceResolver* resolver;
    bool collectReferences;
    std::string path;
    std::vector<Frame> frames;
    std::vector<RecordFrame> records;
    std::vector<std::string_view> visited;
    std::span<const std::string_view> reservedKeys; // for the next record entered
    std::vector<PendingReference> pending;
    std::vector<IdUse>* idUses = nullptr;
};

} // namespace Engine
