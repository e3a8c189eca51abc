/*
 * Gives access to the one shared registry and looks kinds up by name or C++ type. Both finds
 * return null for an unregistered kind, and all() lists kinds in name order, as the map is sorted.
 */
#include "platform/registry.h"

namespace fp {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry r;
    return r;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, t] : byName_) out.push_back(t.get());
    return out;
}

}  // namespace fp
