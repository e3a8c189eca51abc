#pragma once
// Component kinds by name: how to make one and its designer fields. Each subsystem registers
// its kinds once at start (see core/registration.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/fields.h"

namespace fp {

class Component;
class SceneCheck;

// A kind that says what is wrong with its own setup (see platform/scenecheck.h).
template <class T>
concept Checked = requires(const T& c, SceneCheck& s) {
    T::check(c, s);
};

struct ComponentType {
    std::string name;
    std::type_index typeIndex = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<Field<Component>> fields;
    // The kind's own setup check, when it declares one.
    std::function<void(const Component&, SceneCheck&)> check;
    // True for a component of this kind or of one made from it.
    std::function<bool(const Component&)> isA;
    unsigned hooks = 0;
    // Scene-wide single instances are created before every other component, lowest rank first.
    int singleInstanceRank = -1;

    const Field<Component>* field(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
};

template <class T>
unsigned hooksOf();

class ComponentRegistry {
public:
    static ComponentRegistry& global();

    // Registers T under `name`; `singleInstanceRank` >= 0 marks a scene-wide single instance.
    template <class T>
    ComponentType& add(std::string name, int singleInstanceRank = -1);
    // The registered kind of T, registered on the spot (under its C++ name) when it was not.
    template <class T>
    const ComponentType& ensure();

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<const ComponentType*> all() const;

private:
    // std::less<> lets find() search with a string_view without building a std::string.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

}  // namespace fp

#include "platform/object.h"

namespace fp {

// While T merely inherits a hook, the type of &T::onFrame still names Component as its class; an
// override in T or in a class between changes that type and sets the bit. The hooks must not be
// overloaded in T, or their address has no single type.
template <class T>
unsigned hooksOf() {
    unsigned h = 0;
    if (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) h |= kHookFrame;
    if (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) h |= kHookLateFrame;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) h |= kHookPhysicsStep;
    if (!std::is_same_v<decltype(&T::onQuitting), void (Component::*)()>) h |= kHookQuitting;
    using ContactHook = void (Component::*)(Volume&);
    if (!std::is_same_v<decltype(&T::onEntered), ContactHook>) h |= kHookEntered;
    if (!std::is_same_v<decltype(&T::onStays), ContactHook>) h |= kHookStays;
    if (!std::is_same_v<decltype(&T::onLeft), ContactHook>) h |= kHookLeft;
    if (!std::is_same_v<decltype(&T::onCollided), ContactHook>) h |= kHookCollided;
    return h;
}

template <class T>
ComponentType& ComponentRegistry::add(std::string name, int singleInstanceRank) {
    static_assert(std::is_base_of_v<Component, T>);
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->typeIndex = typeid(T);
    type->hooks = hooksOf<T>();
    type->singleInstanceRank = singleInstanceRank;
    if constexpr (!std::is_abstract_v<T>) type->make = [] { return std::unique_ptr<Component>(new T()); };
    type->isA = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (Checked<T>) type->check = [](const Component& c, SceneCheck& s) { T::check(static_cast<const T&>(c), s); };
    if constexpr (Described<T>) {
        FieldList<T> list;
        T::describe(list);
        for (auto& f : list.fields) {
            Field<Component> erased;
            erased.name = f.name;
            erased.typeName = f.typeName;
            erased.load = [load = f.load](Component& c, const Json& j, LoadContext& ctx, const std::string& w) {
                load(static_cast<T&>(c), j, ctx, w);
            };
            erased.save = [save = f.save](const Component& c, SaveContext& ctx) { return save(static_cast<const T&>(c), ctx); };
            erased.copy = [copy = f.copy](const Component& s, Component& d, CopyContext& ctx) {
                copy(static_cast<const T&>(s), static_cast<T&>(d), ctx);
            };
            type->fields.push_back(std::move(erased));
        }
    }
    ComponentType* raw = type.get();
    byType_[typeid(T)] = raw;
    byName_[name] = std::move(type);
    return *raw;
}

template <class T>
const ComponentType& ComponentRegistry::ensure() {
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    return add<T>(typeid(T).name());
}

}  // namespace fp
