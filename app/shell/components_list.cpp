/*
 * Maps each registered component kind to its fields as JSON. Defaults are read from a freshly made
 * component on a throwaway engine, so they follow the component code without a separate table.
 */
#include "app/shell/components_list.h"

#include "platform/engine.h"
#include "platform/registry.h"

namespace fp {

namespace {
// A reference is written as the target's name, or as null when unset.
class NameRefs : public SaveContext {
public:
    Json refOf(const SceneObject* target) override { return target ? Json(target->name) : Json(); }
};
}  // namespace

Json describeComponents() {
    Engine engine;
    Scene& scene = engine.newScene("components");
    SceneObject& holder = scene.createTemplate("holder");
    NameRefs refs;
    Json out = Json::object();
    for (const ComponentType* type : ComponentRegistry::global().all()) {
        Json fields = Json::object();
        if (type->make) {
            Component& c = holder.addComponent(*type);
            for (const auto& f : type->fields) fields[f.name] = {{"type", f.typeName}, {"default", f.save(c, refs)}};
        } else {
            // Without a maker there is no instance to read, so the default is left out.
            for (const auto& f : type->fields) fields[f.name] = {{"type", f.typeName}};
        }
        out[type->name] = fields;
    }
    return out;
}

}  // namespace fp
