/*
 * Turns JSON scene and prefab files into live objects and components, and writes a scene back to
 * JSON. Building has two phases: Builder first creates the objects and loads their fields, queuing
 * references as it goes, then resolveAll binds the queue, so a reference may name an object that
 * appears later in the file. Prefab documents are parsed once per load and built in place as
 * instances, or as templates when a reference asks for one. Bad input surfaces as LoadError with
 * file, JSON pointer and reason; the check functions at the end turn such errors into strings by
 * loading into a scratch scene.
 */
#include "platform/loader.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/nav_tiles.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace fp {

namespace {

// Layers run from 0 to 31. readLayer enforces the range on input, and saveScene walks the same
// range when it writes the ignored pairs.
constexpr int kLayerCount = 32;

// RFC 6901: "~" and "/" inside a key.
std::string pointerKey(const std::string& key) {
    // One pass over the original characters, so an escape just written is not escaped again: the
    // key "a/b~c" comes out as "a~1b~0c".
    std::string out;
    for (char ch : key) {
        if (ch == '~') out += "~0";
        else if (ch == '/') out += "~1";
        else out += ch;
    }
    return out;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Empty segments are kept: "a//b" gives "a", "", "b", and an empty path gives one empty segment.
// resolve relies on this to refuse malformed paths.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// A name among siblings: the first with that name, or "Name[k]" for the k-th of them.
SceneObject* pickNamed(const std::vector<SceneObject*>& siblings, const std::string& segment) {
    // An exact name wins over the index form, so an object really called "Crate[1]" is found by
    // that name before the brackets are read as a number.
    for (SceneObject* o : siblings)
        if (o->name == segment) return o;
    if (segment.empty() || segment.back() != ']') return nullptr;
    size_t open = segment.rfind('[');
    if (open == std::string::npos || open == 0) return nullptr;
    std::string digits = segment.substr(open + 1, segment.size() - open - 2);
    // At most six digits keeps std::stoi well inside int, and accepting digits alone rules out
    // signs and spaces that std::stoi would let through.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    std::string name = segment.substr(0, open);
    int wanted = std::stoi(digits);
    // The count goes down only on a name match, because && skips the decrement otherwise. For
    // "Crate[2]" the matches see 2, 1 and 0, so the third Crate is returned; k counts from zero.
    for (SceneObject* o : siblings)
        if (o->name == name && wanted-- == 0) return o;
    return nullptr;
}

// Writes the segment form that pickNamed reads. The first of several equal names stays bare and
// later ones get their count of earlier namesakes: three siblings called Crate become "Crate",
// "Crate[1]" and "Crate[2]".
std::string segmentOf(const SceneObject& o, const std::vector<SceneObject*>& siblings) {
    int earlier = 0;
    for (SceneObject* s : siblings) {
        if (s == &o) break;
        if (s->name == o.name) ++earlier;
    }
    return earlier == 0 ? o.name : o.name + "[" + std::to_string(earlier) + "]";
}

// Templates made from prefabs are kept by the engine with their names, so that saving can name
// them. Entries of ended scenes read none.
void rememberTemplate(Engine& engine, SceneObject& t, const std::string& prefab) {
    auto& list = engine.prefabTemplates();
    // Entries whose object is gone are dropped on each addition, which keeps the list from growing
    // with every scene loaded.
    std::erase_if(list, [](const Engine::PrefabTemplate& e) { return !e.object; });
    list.push_back({Handle<SceneObject>(&t), prefab});
}

// `t` must not be null, since the handle of an ended entry also reads null and would match it. The
// result points into the engine's list, so use it before another template is remembered.
const std::string* templatePrefabName(Engine& engine, const SceneObject* t) {
    for (const Engine::PrefabTemplate& e : engine.prefabTemplates())
        if (e.object.get() == t) return &e.prefab;
    return nullptr;
}

// "line L, column C" of a byte offset, as nlohmann writes positions.
std::string positionIn(std::string_view text, size_t offset) {
    size_t line = 1, column = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Thrown through the parser to stop it at once. It is unrelated to nlohmann's exception types, so
// parseAssetJson can catch it apart and give its own message.
struct TooDeep {};

// nlohmann's DOM builder with a bound on nesting, counted as the parser meets each opening, so
// that no document deeper than the limit is ever built; and the place of a number past a
// double's range kept for the message.
class BoundedDom : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The base's handlers are not virtual: the ones below hide them, and they get called because
    // Json::sax_parse is a template on the handler's type. Pass it a BoundedDom pointer, not a
    // pointer to the base.
    explicit BoundedDom(Json& root) : json_sax_dom_parser(root, true) {}
    bool start_object(std::size_t n) {
        // Objects and arrays share one count, checked before the base opens the container:
        // "[[{}]]" reaches depth 3.
        if (++depth_ > kMaxDocumentDepth) throw TooDeep{};
        return json_sax_dom_parser::start_object(n);
    }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t n) {
        if (++depth_ > kMaxDocumentDepth) throw TooDeep{};
        return json_sax_dom_parser::start_array(n);
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& ex) {
        // The position is stored before the throw because parseAssetJson reads it after the parser
        // has unwound. `Exception` is the concrete type here, so rethrowing `ex` keeps it and the
        // right catch there is chosen.
        errorAt = position;
        throw ex;
    }
    size_t errorAt = 0;

private:
    int depth_ = 0;
};

// Builds one scene or one lone prefab. Besides the output it holds the reading position (current
// file, prefab root, referring object, field being loaded), which fail and resolveObject use
// implicitly; code that moves into another file must set that position and put it back, normally
// with Scope.
class Builder final : public LoadContext {
public:
    explicit Builder(Scene& scene) : scene_(scene), engine_(scene.engine()) {}

    // `file_` has to name the file being read at this moment, as `where` is a pointer inside that
    // file. An empty pointer, meaning the whole document, is shown as "/".
    [[noreturn]] void fail(const std::string& where, const std::string& what) override {
        throw LoadError(file_ + ": " + (where.empty() ? "/" : where) + ": " + what);
    }

    // Reached from inside a field's load. Nothing is looked up yet: the reference is stored with
    // the file, referrer and prefab root of this moment, because all three will have changed by
    // the time resolveAll runs.
    void resolveObject(const Json& ref, const std::string& where, std::function<bool(SceneObject*)> bind) override {
        // The size before the push is the index the new entry is about to take. A field holding a
        // list of three references registers three indices under the same slot.
        if (slotComponent_) refsBySlot_[{slotComponent_, slotField_}].push_back(refs_.size());
        refs_.push_back({ref, file_, where, referrer_, base_, std::move(bind), false});
    }

    void buildScene(const Json& doc, const std::string& display) {
        file_ = display;
        if (!doc.is_object()) fail("", std::string("expected an object with \"objects\", found ") + doc.type_name());
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "physicsLayers")
                fail("/" + pointerKey(it.key()), "unknown key " + inQuotes(it.key()));
        if (!doc.contains("objects")) fail("", "missing \"objects\"");
        const Json& objects = doc["objects"];
        if (!objects.is_array()) fail("/objects", std::string("expected an array of objects, found ") + objects.type_name());
        // The pairs are read and checked before objects are built but applied after the references
        // resolve, so a file refused on the way leaves the physics world's layer table untouched.
        std::vector<std::pair<int, int>> ignored;
        if (doc.contains("physicsLayers")) ignored = readLayers(doc["physicsLayers"]);
        for (size_t i = 0; i < objects.size(); ++i)
            buildObject(objects[i], "/objects/" + std::to_string(i), nullptr, false, false, "Object");
        resolveAll();
        if (PhysicsWorld* physics = scene_.physics())
            for (auto [a, b] : ignored) physics->setLayersCollide(a, b, false);
    }

    // A prefab on its own (for checking): built as a template into the scene.
    void buildPrefabAlone(const std::string& name) {
        // Stands in as the file name until templateFor has found the prefab's own file, so a
        // missing prefab is reported under its name.
        file_ = name;
        templateFor(name, "");
        resolveAll();
    }

private:
    // A reference waiting for resolveAll, with its own copy of everything needed to resolve it and
    // to report an error in the file it was written in.
    struct PendingRef {
        Json ref;
        std::string file;
        std::string where;
        SceneObject* referrer;
        SceneObject* base;  // the prefab root paths start from; none in a scene file
        std::function<bool(SceneObject*)> bind;
        bool replaced;
    };

    // A parsed prefab file with the path shown in its error messages. It is reused for each
    // instance and for the template.
    struct PrefabDoc {
        std::string display;
        Json doc;
    };

    // Returns the pairs without applying them: {"ignore": [[3, 5]]} gives the single pair (3, 5).
    // The key may be left out, which gives an empty list.
    std::vector<std::pair<int, int>> readLayers(const Json& j) {
        const std::string w = "/physicsLayers";
        if (!j.is_object()) fail(w, std::string("expected an object with \"ignore\", found ") + j.type_name());
        std::vector<std::pair<int, int>> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "ignore") fail(w + "/" + pointerKey(it.key()), "unknown key " + inQuotes(it.key()));
            const Json& list = it.value();
            if (!list.is_array()) fail(w + "/ignore", std::string("expected an array of layer pairs, found ") + list.type_name());
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string wi = w + "/ignore/" + std::to_string(i);
                const Json& pair = list[i];
                if (!pair.is_array() || pair.size() != 2) fail(wi, "expected a pair of layers [a, b]");
                int a = readLayer(pair[0], wi + "/0");
                int b = readLayer(pair[1], wi + "/1");
                out.emplace_back(a, b);
            }
        }
        return out;
    }

    int readLayer(const Json& j, const std::string& where) {
        if (!j.is_number_integer()) fail(where, std::string("expected a layer number, found ") + j.type_name());
        // Read as long long and compared before narrowing, so a number too large for int is
        // refused instead of wrapping into a valid layer.
        long long v = j.get<long long>();
        if (v < 0 || v >= kLayerCount)
            fail(where, "layer " + std::to_string(v) + " is outside 0.." + std::to_string(kLayerCount - 1));
        return static_cast<int>(v);
    }

    // A template root takes no parent, so `parent` is ignored for it. Objects below it come
    // through the other branch, created under the template as ordinary children.
    SceneObject& makeObject(const std::string& name, SceneObject* parent, bool asTemplate) {
        return asTemplate ? scene_.createTemplate(name) : scene_.create(name, parent);
    }

    // `fileRoot`: the object is the root of a prefab file, so the rest of that file's paths
    // start from it. `asTemplate`: it is the root of a template.
    SceneObject& buildObject(const Json& j, const std::string& where, SceneObject* parent, bool asTemplate, bool fileRoot,
                             const std::string& defaultName) {
        if (!j.is_object()) fail(where, std::string("expected an object, found ") + j.type_name());
        // Instances branch off before the depth is counted. buildInstance comes back here for the
        // prefab's root, which is counted then, once for the pair.
        if (j.contains("prefab")) return buildInstance(j, where, parent, asTemplate, fileRoot, defaultName);
        // Prefabs made of prefabs nest without deepening any one file: the bound counts the
        // objects of them all (an instance and its prefab's root are one object).
        const Deeper deeper(*this, where);
        static const char* keys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
        checkKeys(j, where, keys);
        std::string name = defaultName;
        if (j.contains("name")) name = readString(j["name"], where + "/name");
        SceneObject& obj = makeObject(name, parent, asTemplate);
        // Must be set before the components are built: their references copy base_ as they are
        // queued, and a later value would make the paths of this prefab start from the wrong
        // object.
        if (fileRoot) base_ = &obj;
        applyObjectKeys(obj, j, where);
        addComponentsAndChildren(obj, j, where);
        return obj;
    }

    // Builds the prefab's root from its own file, then lays this object's keys over it, in order:
    // name, object keys, overrides, extra components and children. Overrides run before the
    // additions, so their paths and "Kind.field" keys see what the prefab contains and not what
    // this instance adds.
    SceneObject& buildInstance(const Json& j, const std::string& where, SceneObject* parent, bool asTemplate, bool fileRoot,
                               const std::string& defaultName) {
        static const char* keys[] = {"prefab",   "name",  "tag",       "layer",      "active",  "position",
                                     "rotation", "scale", "overrides", "components", "children"};
        checkKeys(j, where, keys);
        const std::string prefab = readString(j["prefab"], where + "/prefab");
        // prefabStack_ holds the prefabs now being built, outermost first. With A and B on it, an
        // instance of A inside B is refused with the chain "A > B > A"; without this test the
        // recursion would run on until the depth limit.
        if (std::find(prefabStack_.begin(), prefabStack_.end(), prefab) != prefabStack_.end()) {
            std::string chain;
            for (const auto& p : prefabStack_) chain += p + " > ";
            fail(where + "/prefab", "prefab " + inQuotes(prefab) + " contains itself (" + chain + prefab + ")");
        }
        // A prefab whose root is an instance of another adds no object level: bounded on its own.
        if (static_cast<int>(prefabStack_.size()) >= kMaxObjectDepth)
            fail(where + "/prefab", "prefab instances nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        // The reference stays valid while nested prefabs are added to the cache, because std::map
        // does not move its elements.
        const PrefabDoc& pd = prefabDoc(prefab, where + "/prefab");

        SceneObject* root = nullptr;
        {
            // Everything inside the block is read from the prefab's file. Leaving it brings back
            // this file's name and base, which the keys, overrides and additions below depend on
            // for their errors and reference paths.
            Scope scope(*this);
            file_ = pd.display;
            prefabStack_.push_back(prefab);
            // The pointer restarts at "" because the prefab is a document of its own, and the
            // prefab's name is the default for a root that gives none.
            root = &buildObject(pd.doc, "", parent, asTemplate, true, prefab);
            prefabStack_.pop_back();
        }
        // When the instance is itself the root of a prefab file, that file's paths start from it
        // too. The Scope above has just put back the outer base, so it has to be set here, before
        // the overrides and additions queue their references.
        if (fileRoot) base_ = root;
        // A prefab made of another prefab is still named after itself.
        if (j.contains("name")) root->name = readString(j["name"], where + "/name");
        else if (fileRoot) root->name = defaultName;
        applyObjectKeys(*root, j, where);
        if (j.contains("overrides")) applyOverrides(*root, j["overrides"], where + "/overrides", prefab);
        addComponentsAndChildren(*root, j, where);
        return *root;
    }

    template <size_t N>
    void checkKeys(const Json& j, const std::string& where, const char* const (&allowed)[N]) {
        // Runs before the object is created. The length of `allowed` is part of its type, so a key
        // can be added to a caller's list without a count to update.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(allowed, allowed + N, [&](const char* k) { return it.key() == k; }))
                fail(where + "/" + pointerKey(it.key()), "unknown key " + inQuotes(it.key()));
    }

    // Goes through the same codec as component fields, so a wrong type gets the same wording
    // wherever it occurs.
    std::string readString(const Json& j, const std::string& where) {
        std::string s;
        Codec<std::string>::load(j, s, *this, where);
        return s;
    }

    bool readBool(const Json& j, const std::string& where) {
        bool b = false;
        Codec<bool>::load(j, b, *this, where);
        return b;
    }

    // One object key (anything but name, components, children); false when `key` is none of them.
    bool applyObjectKey(SceneObject& obj, const std::string& key, const Json& v, const std::string& where) {
        if (key == "tag") {
            obj.tag = readString(v, where);
        } else if (key == "layer") {
            obj.layer = readLayer(v, where);
        } else if (key == "active") {
            obj.setActive(readBool(v, where));
        } else if (key == "position") {
            Vec3 p;
            Codec<Vec3>::load(v, p, *this, where);
            obj.setLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            Codec<Quat>::load(v, q, *this, where);
            obj.setLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            Codec<Vec3>::load(v, s, *this, where);
            obj.setLocalScale(s);
        } else {
            return false;
        }
        return true;
    }

    // Keys that are absent leave the object as it is. For an instance this means the prefab's
    // values stay unless the instance states its own.
    void applyObjectKeys(SceneObject& obj, const Json& j, const std::string& where) {
        for (const char* key : {"tag", "layer", "active", "position", "rotation", "scale"})
            if (j.contains(key)) applyObjectKey(obj, key, j[key], where + "/" + key);
    }

    void addComponentsAndChildren(SceneObject& obj, const Json& j, const std::string& where) {
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array())
                fail(where + "/components", std::string("expected an array of components, found ") + list.type_name());
            for (size_t i = 0; i < list.size(); ++i) buildComponent(obj, list[i], where + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array())
                fail(where + "/children", std::string("expected an array of objects, found ") + list.type_name());
            // `asTemplate` and `fileRoot` are false even beneath a template's root: a child is
            // created under its parent and does not become the start of the file's paths.
            for (size_t i = 0; i < list.size(); ++i)
                buildObject(list[i], where + "/children/" + std::to_string(i), &obj, false, false, "Object");
        }
    }

    // The type is looked up and must be constructible before anything is added. Fields not listed
    // keep the initial values of the component's members.
    void buildComponent(SceneObject& obj, const Json& j, const std::string& where) {
        if (!j.is_object()) fail(where, std::string("expected a component {\"type\": ...}, found ") + j.type_name());
        static const char* keys[] = {"type", "enabled", "fields"};
        checkKeys(j, where, keys);
        if (!j.contains("type")) fail(where, "missing \"type\"");
        const std::string typeName = readString(j["type"], where + "/type");
        const ComponentType* type = ComponentRegistry::global().find(typeName);
        if (!type) fail(where + "/type", "unknown component " + inQuotes(typeName));
        if (!type->make) fail(where + "/type", "component " + inQuotes(typeName) + " cannot be placed on an object");
        Component& c = obj.addComponent(*type);
        if (j.contains("enabled")) c.setEnabled(readBool(j["enabled"], where + "/enabled"));
        if (!j.contains("fields")) return;
        const Json& fields = j["fields"];
        if (!fields.is_object())
            fail(where + "/fields", std::string("expected an object of fields, found ") + fields.type_name());
        for (auto it = fields.begin(); it != fields.end(); ++it)
            loadField(c, it.key(), it.value(), where + "/fields/" + pointerKey(it.key()));
    }

    // Loads one field, from a component's "fields" or from an override. The referrer and slot are
    // set around the load so that references queued inside it know which object they start from
    // and which field they belong to.
    void loadField(Component& c, const std::string& name, const Json& value, const std::string& where) {
        const Field<Component>* field = c.type().field(name);
        if (!field) fail(where, "unknown field " + inQuotes(name) + " of " + c.type().name);
        // A value given again (an override) replaces the earlier one, references and all: the
        // earlier references would write into storage the new value has replaced.
        if (auto it = refsBySlot_.find({&c, name}); it != refsBySlot_.end()) {
            // Marked instead of erased, since refsBySlot_ holds positions in refs_ and removing an
            // entry would shift the ones after it.
            for (size_t i : it->second) refs_[i].replaced = true;
            it->second.clear();
        }
        SceneObject* const referrer = referrer_;
        // Relative paths start from the object holding the component, even when the value comes
        // from an override written in another file. Plain paths start from base_, which for an
        // override is the root of the file holding the instance.
        referrer_ = &c.object();
        slotComponent_ = &c;
        slotField_ = name;
        field->load(c, value, *this, where);
        referrer_ = referrer;
        // With no slot set, resolveObject still queues a reference but files it under no field, so
        // it cannot be replaced later.
        slotComponent_ = nullptr;
        slotField_.clear();
    }

    // Keys of `j` are paths below the instance's root, with "" or "." for the root itself. For
    // example "Body/Wheel[1]" goes to the child Body and then to its second Wheel.
    void applyOverrides(SceneObject& root, const Json& j, const std::string& where, const std::string& prefab) {
        if (!j.is_object()) fail(where, std::string("expected an object of paths, found ") + j.type_name());
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string wo = where + "/" + pointerKey(it.key());
            SceneObject* target = &root;
            if (!it.key().empty() && it.key() != ".") {
                for (const auto& seg : splitPath(it.key())) {
                    target = pickNamed(target->children(), seg);
                    if (!target) fail(wo, "no object " + inQuotes(it.key()) + " in prefab " + inQuotes(prefab));
                }
            }
            const Json& changes = it.value();
            if (!changes.is_object()) fail(wo, std::string("expected an object of changes, found ") + changes.type_name());
            for (auto ch = changes.begin(); ch != changes.end(); ++ch) {
                const std::string key = ch.key();
                const std::string wk = wo + "/" + pointerKey(key);
                if (key == "name") {
                    // Takes effect at once. Changes are applied in file order, so a later path in
                    // the same overrides must use the new name.
                    target->name = readString(ch.value(), wk);
                    continue;
                }
                if (applyObjectKey(*target, key, ch.value(), wk)) continue;
                size_t dot = key.find('.');
                if (dot == std::string::npos)
                    fail(wk, "unknown key " + inQuotes(key) + " (expected an object key or \"Kind.field\")");
                // Split at the first dot: "Mover.speed.x" is the field "speed.x" of the component
                // Mover.
                const std::string kind = key.substr(0, dot), fieldName = key.substr(dot + 1);
                Component* comp = nullptr;
                for (const auto& c : target->components())
                    if (c->type().name == kind) {
                        // The first component of that kind takes the change; further ones of the
                        // same kind on the object cannot be addressed by an override.
                        comp = c.get();
                        break;
                    }
                if (!comp) fail(wk, "object " + inQuotes(target->name) + " has no component " + inQuotes(kind));
                // Here "enabled" means the component's own switch and is not looked up among its
                // fields.
                if (fieldName == "enabled") comp->setEnabled(readBool(ch.value(), wk));
                else loadField(*comp, fieldName, ch.value(), wk);
            }
        }
    }

    // Reads and parses a prefab on first use and keeps it for the rest of the load. `where` points
    // at the mention of the prefab in the current file; errors inside the prefab's JSON carry the
    // prefab's own path instead.
    const PrefabDoc& prefabDoc(const std::string& name, const std::string& where) {
        if (auto it = prefabDocs_.find(name); it != prefabDocs_.end()) return it->second;
        if (name.empty()) fail(where, "empty prefab name");
        std::filesystem::path path;
        try {
            path = engine_.assetPath("prefabs/" + name + ".json");
        } catch (const LoadError&) {
            fail(where, "prefab name " + inQuotes(name) + " leaves the assets folder");
        }
        const std::optional<std::string> text = engine_.readAsset("prefabs/" + name + ".json");
        if (!text) fail(where, "no prefab " + inQuotes(name) + " (" + path.string() + ")");
        PrefabDoc pd{path.string(), parseAssetJson(*text, path.string())};
        return prefabDocs_.emplace(name, std::move(pd)).first->second;
    }

    // The template of a prefab, built once per load. Errors about finding the prefab are
    // reported at `where` in the current file.
    SceneObject& templateFor(const std::string& name, const std::string& where) {
        if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
        const PrefabDoc& pd = prefabDoc(name, where);
        Scope scope(*this);
        file_ = pd.display;
        // Replaced, not extended: a template starts a fresh chain, because it is reached through a
        // reference and is not contained in the prefab that refers to it.
        prefabStack_ = {name};
        SceneObject& t = buildObject(pd.doc, "", nullptr, true, true, name);
        // Recorded while the template's own references are still queued. A prefab that refers to
        // itself, or two that refer to each other, therefore find the finished template here
        // instead of building it again without end.
        templates_[name] = &t;
        rememberTemplate(engine_, t, name);
        return t;
    }

    void resolveAll() {
        // Resolving may load templates, whose own references join the end of the list.
        for (size_t i = 0; i < refs_.size(); ++i) {
            if (refs_[i].replaced) continue;
            // A copy, because building a template inside resolve can push onto refs_ and move its
            // elements. The index loop is needed for the same reason.
            PendingRef r = refs_[i];
            Scope scope(*this);
            // Errors must name the file where the reference was written, which may be a prefab
            // read long before.
            file_ = r.file;
            SceneObject* target = resolve(r);
            if (!r.bind(target))
                fail(r.where, inQuotes(describeRef(r.ref)) + " has no component of the kind this field refers to");
        }
        // Both are cleared together, as the second holds indices into the first.
        refs_.clear();
        refsBySlot_.clear();
    }

    static std::string describeRef(const Json& ref) {
        if (ref.is_string()) return ref.get<std::string>();
        if (ref.is_object() && ref.contains("prefab") && ref["prefab"].is_string())
            return "prefab:" + ref["prefab"].get<std::string>();
        return ref.dump();
    }

    // Accepts {"prefab": name}, "prefab:name" or an object path. The two prefab forms yield the
    // shared template, never an instance in the scene. A path starts from the prefab root in a
    // prefab file, or from the scene's root objects in a scene file.
    SceneObject* resolve(const PendingRef& r) {
        static const std::string expected = "expected a reference (a path, {\"prefab\": name} or null)";
        if (r.ref.is_object()) {
            if (r.ref.size() != 1 || !r.ref.contains("prefab")) fail(r.where, expected);
            return &templateFor(readString(r.ref["prefab"], r.where + "/prefab"), r.where + "/prefab");
        }
        if (!r.ref.is_string()) fail(r.where, expected + ", found " + r.ref.type_name());
        const std::string path = r.ref.get<std::string>();
        if (path.rfind("prefab:", 0) == 0) return &templateFor(path.substr(7), r.where);
        if (path.empty()) fail(r.where, "empty reference (write null for none)");
        std::vector<std::string> segs = splitPath(path);
        if (std::any_of(segs.begin(), segs.end(), [](const std::string& s) { return s.empty(); }))
            fail(r.where, "malformed path " + inQuotes(path));
        // In a scene file `top` (with no `cur`) stands for the level of the root objects, so that
        // "../Level" works from a root object too; in a prefab the root itself is the top.
        SceneObject* cur = r.base;
        bool top = r.base == nullptr;
        // A leading dot segment starts from the referring object instead. For "../Level" written
        // on a root object of a scene file, ".." moves to its missing parent, which sets `top`,
        // and "Level" is then looked up among the scene's roots.
        if (segs[0] == "." || segs[0] == "..") {
            cur = r.referrer;
            top = false;
        }
        for (const std::string& s : segs) {
            if (s == ".") continue;
            if (s == "..") {
                // Stopping at the root keeps a prefab's paths inside it; one step further would
                // reach whatever happens to surround the instance.
                if (r.base && cur == r.base) fail(r.where, "path " + inQuotes(path) + " leaves the prefab");
                if (top) fail(r.where, "path " + inQuotes(path) + " climbs above the scene");
                cur = cur->parent();
                top = cur == nullptr;
            } else {
                cur = pickNamed(top ? scene_.roots() : cur->children(), s);
                top = false;
                // Stops on the first miss, since the next segment would read the children of a
                // null object. A path that ends above the roots, such as ".." from a root object,
                // also leaves `cur` null and is refused below.
                if (!cur) break;
            }
        }
        if (!cur) fail(r.where, "no object " + inQuotes(path));
        return cur;
    }

    // Counts one object level for as long as it lives. The count belongs to the Builder and
    // carries on into nested prefab files: an object at level 3 whose child is an instance puts
    // that prefab's root at level 4.
    struct Deeper {
        Deeper(Builder& b, const std::string& where) : b(b) {
            if (++b.objectDepth_ > kMaxObjectDepth)
                b.fail(where,
                       "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels (prefab instances counted)");
        }
        ~Deeper() { --b.objectDepth_; }
        Builder& b;
    };

    // Saves and restores the reading position around nested files and fields.
    struct Scope {
        // Takes copies, because the nested reading overwrites the originals. objectDepth_ is left
        // out on purpose of the count: it has to run on across files.
        explicit Scope(Builder& b)
            : b(b), file(b.file_), referrer(b.referrer_), base(b.base_), slotComponent(b.slotComponent_), slotField(b.slotField_),
              stack(b.prefabStack_) {}
        ~Scope() {
            b.file_ = file;
            b.referrer_ = referrer;
            b.base_ = base;
            b.slotComponent_ = slotComponent;
            b.slotField_ = slotField;
            b.prefabStack_ = stack;
        }
        Builder& b;
        std::string file;
        SceneObject* referrer;
        SceneObject* base;
        const Component* slotComponent;
        std::string slotField;
        std::vector<std::string> stack;
    };

    Scene& scene_;
    Engine& engine_;
    std::string file_;
    SceneObject* referrer_ = nullptr;
    SceneObject* base_ = nullptr;
    // The component and field being loaded, set by loadField and read by resolveObject; null
    // outside a field.
    const Component* slotComponent_ = nullptr;
    std::string slotField_;
    std::vector<std::string> prefabStack_;
    int objectDepth_ = 0;
    // Entries are added until resolveAll has reached the end, and are not removed one by one, so
    // an index into the list stays good for the whole load.
    std::vector<PendingRef> refs_;
    // Which entries of refs_ each field has queued, so that an override can cancel the earlier
    // ones.
    std::map<std::pair<const Component*, std::string>, std::vector<size_t>> refsBySlot_;
    std::map<std::string, PrefabDoc> prefabDocs_;
    // Templates already built in this load, by prefab name; references to the same prefab share
    // one. The scene holds the objects, these are plain pointers to them.
    std::map<std::string, SceneObject*> templates_;
};

// Writes objects in the form Builder reads. Prefab instances come out expanded as plain objects
// with their current values, without a "prefab" key; prefab names appear only in references to
// templates.
class Writer final : public SaveContext {
public:
    explicit Writer(const Scene& scene) : scene_(scene) {}

    Json refOf(const SceneObject* target) override {
        if (!target) return nullptr;
        if (target->isTemplate()) {
            // Only the root of a template can be named by its prefab. A reference to an object
            // inside a template, or to a template the engine has no name for, is written as null.
            const std::string* name = target->parent() ? nullptr : templatePrefabName(scene_.engine(), target);
            return name ? Json{{"prefab", *name}} : Json();
        }
        // Collected from the target up to its root and then joined backwards, giving a path from
        // the scene's roots: a Wheel in the second Cart becomes "Cart[1]/Wheel".
        std::vector<std::string> segs;
        for (const SceneObject* o = target; o; o = o->parent())
            segs.push_back(segmentOf(*o, o->parent() ? o->parent()->children() : scene_.roots()));
        std::string path;
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
        return path;
    }

    // Recursive, one call per object. Fields are written even when they hold their defaults, so
    // the result does not depend on what the original file left out.
    Json object(const SceneObject& o) {
        Json j = Json::object();
        j["name"] = o.name;
        j["tag"] = o.tag;
        j["layer"] = o.layer;
        j["active"] = o.activeSelf();
        j["position"] = Codec<Vec3>::save(o.localPosition(), *this);
        j["rotation"] = Codec<Quat>::save(o.localRotation(), *this);
        j["scale"] = Codec<Vec3>::save(o.localScale(), *this);
        Json comps = Json::array();
        for (const auto& c : o.components()) {
            Json fields = Json::object();
            for (const auto& f : c->type().fields) fields[f.name] = f.save(*c, *this);
            comps.push_back(Json{{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
        }
        j["components"] = std::move(comps);
        Json children = Json::array();
        for (const SceneObject* ch : o.children())
            if (!ch->isDestroyed()) children.push_back(object(*ch));
        j["children"] = std::move(children);
        return j;
    }

private:
    const Scene& scene_;
};

// The path shown in messages about a scene file. A name that would leave the assets folder has no
// such path, so that error is worded with the name itself.
std::string assetDisplay(Engine& engine, const std::string& file) {
    try {
        return engine.assetPath(file).string();
    } catch (const LoadError&) {
        throw LoadError(file + ": /: " + inQuotes(file) + " is not a name inside the assets folder");
    }
}

}  // namespace

Json parseAssetJson(std::string_view text, const std::string& display) {
    // The parser stops at a NUL as at the end of its input, and would take the document before it
    // for the whole file: JSON text never holds one, wherever it stands.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw LoadError(display + ": /: not valid JSON: a NUL byte at " + positionIn(text, nul + 1));
    Json doc;
    // Declared outside the try because the last handler reads errorAt from it.
    BoundedDom sax(doc);
    try {
        // The order of the handlers matters: parse_error derives from Json::exception, so it must
        // be caught first or syntax errors would take the branch meant for numbers.
        Json::sax_parse(text, &sax);
    } catch (const TooDeep&) {
        throw LoadError(display + ": /: nested deeper than " + std::to_string(kMaxDocumentDepth) +
                        " levels of arrays and objects");
    } catch (const Json::parse_error& e) {
        // Keep nlohmann's position ("at line 3, column 7: ...") and drop its exception tag.
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        throw LoadError(display + ": /: not valid JSON: " + what);
    } catch (const Json::exception& e) {
        // A number past a double's range, the one other thing the parser refuses.
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        // Unlike a syntax error, this message carries no line and column of its own, so they are
        // worked out from the byte position BoundedDom kept.
        throw LoadError(display + ": /: at " + positionIn(text, sax.errorAt) + ": " + what);
    }
    return doc;
}

// The Builder lives for this one call, so its caches of prefabs and templates are not shared
// between loads. `displayName` serves only the error messages.
void loadSceneJson(Scene& scene, const Json& document, const std::string& displayName) {
    Builder(scene).buildScene(document, displayName);
}

void loadSceneFile(Scene& scene, const std::string& file) {
    const std::string display = assetDisplay(scene.engine(), file);
    const std::optional<std::string> text = scene.engine().readAsset(file);
    if (!text) throw LoadError(display + ": /: cannot be read");
    loadSceneJson(scene, parseAssetJson(*text, display), display);
}

// Writes the live state of the scene. Destroyed objects are skipped, and "physicsLayers" appears
// only when the scene has a physics world and at least one pair is switched off.
Json saveScene(const Scene& scene) {
    Writer w(scene);
    Json doc = Json::object();
    if (PhysicsWorld* physics = scene.physics()) {
        Json ignore = Json::array();
        // `b` starts at `a`, so each unordered pair is written once, as [3, 5] and not also [5,
        // 3], and a layer that ignores itself is covered as [4, 4].
        for (int a = 0; a < kLayerCount; ++a)
            for (int b = a; b < kLayerCount; ++b)
                if (!physics->layersCollide(a, b)) ignore.push_back(Json::array({a, b}));
        if (!ignore.empty()) doc["physicsLayers"] = Json{{"ignore", std::move(ignore)}};
    }
    Json objects = Json::array();
    for (const SceneObject* root : scene.roots())
        if (!root->isDestroyed()) objects.push_back(w.object(*root));
    doc["objects"] = std::move(objects);
    return doc;
}

void installSceneLoader(Engine& engine, std::function<void(Scene&)> onBuilt) {
    // The levels share much of their ground: their walking worlds share the traces of their tiles.
    auto traces = std::make_shared<nav::TraceCache>();
    // The lambda holds a shared pointer to the traces, which keeps them alive from one scene to
    // the next for as long as the builder is installed.
    engine.setSceneBuilder([traces, onBuilt = std::move(onBuilt)](Scene& scene, const std::string& file) {
        // The worlds come first so the file's layer pairs land in the contact world.
        scene.setPhysics(makePhysicsWorld());
        scene.setNav(makeNavWorld(traces));
        loadSceneFile(scene, file);
        // Runs after the references are bound, so the callback sees a fully connected scene. An
        // empty callback is allowed.
        if (onBuilt) onBuilt(scene);
    });
}

namespace {
// Runs `fn` and returns its error as text, or an empty string on success. LoadError messages
// already name their file; other exceptions get `file` put in front. LoadError is caught first
// because it is itself a std::exception.
template <class Fn>
std::string checked(Fn&& fn, const std::string& file) {
    try {
        fn();
    } catch (const LoadError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return file + ": /: " + e.what();
    }
    return {};
}
}  // namespace

// A full load into a scene that is thrown away, so unknown components, bad fields and broken
// references are found as in play. The engine's running scene is not replaced.
std::string checkSceneFile(Engine& engine, const std::string& file) {
    return checked(
        [&] {
            Scene scratch(engine, file);
            loadSceneFile(scratch, file);
        },
        file);
}

// Builds the prefab as a template and resolves its references, which also loads and checks the
// prefabs it refers to.
std::string checkPrefabFile(Engine& engine, const std::string& prefabName) {
    return checked(
        [&] {
            Scene scratch(engine, prefabName);
            Builder(scratch).buildPrefabAlone(prefabName);
        },
        "prefabs/" + prefabName + ".json");
}

// Lists names in the form prefabDoc takes: relative to the prefabs folder, with forward slashes
// and no extension, so prefabs/ui/button.json becomes "ui/button". A missing folder gives an empty
// list, and an error while walking ends the list early instead of throwing.
std::vector<std::string> prefabNames(Engine& engine) {
    std::vector<std::string> out;
    const std::filesystem::path dir = engine.assetsDir() / "prefabs";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::filesystem::path rel = it->path().lexically_relative(dir);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory order is unspecified; sorting makes the list, and the order of reported problems,
    // the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Gathers problems instead of stopping at the first. A scene list that cannot be read is one
// entry, and the prefabs are still checked after it. An empty result means nothing was refused.
std::vector<std::string> checkAllScenes(Engine& engine) {
    std::vector<std::string> problems;
    try {
        engine.loadSceneList();
    } catch (const LoadError& e) {
        problems.push_back(e.what());
    }
    // A scene the list names again is the same file: checked once.
    std::set<std::string> checked;
    for (const auto& file : engine.sceneList())
        if (checked.insert(file).second)
            if (auto p = checkSceneFile(engine, file); !p.empty()) problems.push_back(p);
    for (const auto& name : prefabNames(engine))
        if (auto p = checkPrefabFile(engine, name); !p.empty()) problems.push_back(p);
    return problems;
}

}  // namespace fp
