#pragma once
// Methods that listeners wired in data may call, by name. Component types register what they offer
// once, at start-up:
//
//     registry.Register<MenuRoot>("OnGameStarted", &MenuRoot::OnGameStarted);   // no argument
//     registry.Register<Door>("SetOpen", &Door::SetOpen);                        // void(bool)
//     registry.Register<SceneObject>("SetActive", &SceneObject::SetActive);      // on the object
//
// A method takes no argument, one argument given in the data (bool, int, float or string), or the
// event's own arguments (by value or const reference). Registrations for a base class serve every
// derived class. The registry must outlive the scene events bound through it.
#include "engine/scene/SceneObject.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;

enum class ListenerArgumentKind { None, Bool, Int, Float, String };

// The argument a data-wired listener passes (Kind None: the method takes none, or the event's).
struct ListenerArgument {
    ListenerArgumentKind kind = ListenerArgumentKind::None;
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

namespace Detail {
template <typename P>
constexpr bool kStaticArgument = std::is_same_v<P, bool> || std::is_same_v<P, int32_t> ||
                                 std::is_same_v<P, float> || std::is_same_v<P, std::string>;
template <typename P>
constexpr ListenerArgumentKind kArgumentKind = std::is_same_v<P, bool>      ? ListenerArgumentKind::Bool
                                               : std::is_same_v<P, int32_t> ? ListenerArgumentKind::Int
                                               : std::is_same_v<P, float>   ? ListenerArgumentKind::Float
                                                                            : ListenerArgumentKind::String;
template <typename P>
const P& ArgumentValue(const ListenerArgument& a) {
    if constexpr (std::is_same_v<P, bool>)
        return a.boolValue;
    else if constexpr (std::is_same_v<P, int32_t>)
        return a.intValue;
    else if constexpr (std::is_same_v<P, float>)
        return a.floatValue;
    else
        return a.stringValue;
}
} // namespace Detail

class MethodRegistry {
public:
    struct Method {
        std::string typeName;
        std::string name;
        size_t arity = 0;
        // typeid(std::tuple<const P&...>) of the decayed parameter types, for matching an event's.
        const std::type_info* parameters = nullptr;
        // For one-argument methods: the kind of argument data may give.
        ListenerArgumentKind argumentKind = ListenerArgumentKind::None;
        bool onObject = false; // registered for SceneObject rather than a component type
        // Whether a component is of the registered type (null for object methods).
        bool (*accepts)(const Component*) = nullptr;
        // Calls on `target` (a Component* or SceneObject*) with the data argument, or none.
        void (*callWithArgument)(void* target, const void* method,
                                 const ListenerArgument& argument) = nullptr;
        // Calls on `target` with the event's arguments, packed as a std::tuple<const P&...>.
        void (*callWithTuple)(void* target, const void* method, const void* tuple) = nullptr;
        // The member function pointer, stored as bytes.
        alignas(std::max_align_t) unsigned char pointer[2 * sizeof(void*)] = {};
    };

    MethodRegistry() = default;
    MethodRegistry(const MethodRegistry&) = delete;
    MethodRegistry& operator=(const MethodRegistry&) = delete;

    template <typename T, typename... P>
    void Register(std::string_view name, void (T::*method)(P...)) {
        static_assert(((!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>)&&...),
                      "listener methods take their arguments by value or by const reference");
        static_assert(sizeof(method) <= sizeof(Method::pointer));
        using MethodPointer = void (T::*)(P...);
        auto m = std::make_unique<Method>();
        m->typeName = TypeNameOf<T>();
        m->name = std::string(name);
        m->arity = sizeof...(P);
        m->parameters = &typeid(std::tuple<const std::decay_t<P>&...>);
        std::memcpy(m->pointer, &method, sizeof(method));
        if constexpr (std::is_same_v<T, SceneObject>) {
            m->onObject = true;
        } else {
            m->accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        }
        m->callWithTuple = [](void* target, const void* stored, const void* tuple) {
            MethodPointer fn;
            std::memcpy(&fn, stored, sizeof(fn));
            T* self = Cast<T>(target);
            const auto& args = *static_cast<const std::tuple<const std::decay_t<P>&...>*>(tuple);
            std::apply([&](const auto&... a) { (self->*fn)(a...); }, args);
        };
        if constexpr (sizeof...(P) == 0) {
            m->callWithArgument = [](void* target, const void* stored, const ListenerArgument&) {
                MethodPointer fn;
                std::memcpy(&fn, stored, sizeof(fn));
                (Cast<T>(target)->*fn)();
            };
        } else if constexpr (sizeof...(P) == 1) {
            using First = std::decay_t<std::tuple_element_t<0, std::tuple<P...>>>;
            if constexpr (Detail::kStaticArgument<First>) {
                m->argumentKind = Detail::kArgumentKind<First>;
                m->callWithArgument = [](void* target, const void* stored, const ListenerArgument& a) {
                    MethodPointer fn;
                    std::memcpy(&fn, stored, sizeof(fn));
                    (Cast<T>(target)->*fn)(Detail::ArgumentValue<First>(a));
                };
            }
        }
        Add(std::move(m));
    }

    // The method `name` that `target` offers: registrations for its exact type first, then for
    // its base classes, in registration order. Null when there is none.
    const Method* Find(const Component& target, std::string_view name) const;
    // A method registered for SceneObject.
    const Method* FindOnObject(std::string_view name) const;
    // Whether any type registered a method of that name.
    bool HasName(std::string_view name) const;

private:
    template <typename T>
    static T* Cast(void* target) {
        if constexpr (std::is_same_v<T, SceneObject>)
            return static_cast<SceneObject*>(target);
        else
            return dynamic_cast<T*>(static_cast<Component*>(target));
    }
    template <typename T>
    static std::string TypeNameOf() {
        if constexpr (std::is_same_v<T, SceneObject>)
            return "SceneObject";
        else if constexpr (requires { T::StaticTypeName(); })
            return T::StaticTypeName();
        else
            return typeid(T).name();
    }
    void Add(std::unique_ptr<Method> method);

    std::map<std::string, std::vector<std::unique_ptr<Method>>, std::less<>> byName;
};

} // namespace Engine
