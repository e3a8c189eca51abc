#pragma once
// Scene and prefab files: JSON under the assets folder, built into a Scene through the designer
// fields every component kind registers (platform/registry.h). The same list of fields writes a
// scene back (saveScene).
//
// A scene file:
//     {
//       "physicsLayers": {"ignore": [[6, 10], [6, 6]]},      optional: layer pairs that never touch
//       "objects": [ <object>, ... ]                          the root objects, in scene order
//     }
// An object (every key optional; the defaults are shown):
//     {
//       "name": "Object", "tag": "", "layer": 0, "active": true,
//       "position": [0, 0, 0],            local, relative to the parent
//       "rotation": [0, 0, 0],            local Euler angles in degrees (z, then x, then y)
//       "scale": [1, 1, 1],
//       "components": [ {"type": "Producer", "enabled": true, "fields": {"inputCapacity": 4}} ],
//       "children": [ <object>, ... ]
//     }
// A prefab instance: an object with "prefab". It builds assets/prefabs/<Name>.json in place, then
// applies its own keys to the prefab's root: name, tag, layer, active, position, rotation and scale
// replace the prefab's; "components" and "children" are added to the root; "overrides" changes
// objects inside the instance, keyed by their path from the instance root ("" or "." is the root):
//     {"prefab": "Slide", "name": "Slide2", "position": [4, 0, 0],
//      "overrides": {"Input/Pile": {"Producer.inputCapacity": 8, "Visual.enabled": false,
//                                   "active": false, "position": [0, 1, 0]}}}
// Override keys: "active", "name", "tag", "layer", "position", "rotation", "scale", and
// "Kind.field" or "Kind.enabled" for the first component of that kind on the object. A
// field given again replaces the whole earlier value (a list is replaced, not merged).
//
// A prefab file (assets/prefabs/<Name>.json) holds one object in the same syntax (it may itself
// be a prefab instance); its root is named <Name> unless it says otherwise. Prefabs may contain
// instances of other prefabs, never of themselves.
//
// References (fields holding an object or a component):
//     null                    none
//     "Level/Pumps/Pump1"     a path of names. In a scene file it starts at the root objects; in a
//                             prefab file at the prefab root's children (so it never leaves the
//                             instance and is remapped into each instance).
//     ".", "./Anchor"         the referring object itself, a child of it
//     "..", "../Sign"         its parent, a sibling; ".." may repeat ("../../Door"). Inside a
//                             prefab a path may not climb above the prefab root.
//     "Pile[2]"               among siblings of the same name, the third (0-based); a bare name is
//                             the first. Used by saveScene where names repeat.
//     {"prefab": "Box"}       the prefab as a template object (also written "prefab:Box"): loaded
//     "prefab:Box"            once per scene and copied at run time with Scene::copy, the copy's
//                             internal references pointing into the copy.
// A reference to a component names its object; it binds to the first component of the wanted
// kind there. References in an instance's overrides are read like the rest of the file that
// holds them; "./" and "../" start at the overridden object.
//
// Nesting is bounded: a document deeper than kMaxDocumentDepth levels of arrays and objects, or
// objects nested deeper than kMaxObjectDepth (the levels of prefab instances counted in), is
// refused like any bad file. Only regular files inside the assets folder are read
// (Engine::readAsset).
//
// A file is refused as a whole — LoadError with "file: /json/pointer: what" — for: bad JSON,
// unknown keys, an unknown component kind or field, a value of the wrong type, a layer outside
// 0..31, a reference to nothing or to an object without the wanted component, a missing or
// cyclic prefab, a name that would leave the assets folder, a number past a double's range,
// nesting past the bounds above, a link leading out of the assets folder or a file that is not a
// regular one (a FIFO, a device). Loading never starts the scene, so
// nothing of a refused file runs; Engine::loadSceneNow discards the half-built scene.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"

namespace fp {

class Engine;
class Scene;

inline constexpr int kMaxDocumentDepth = 64;
inline constexpr int kMaxObjectDepth = 32;

// Parses an asset's text as JSON within the bounds above; throws LoadError "display: /: what"
// (with the line and column of a bad token).
Json parseAssetJson(std::string_view text, const std::string& display);

// Builds the objects of assets/<file> into `scene` (not started). Layer pairs the file ignores
// are applied to scene.physics() when the scene has one.
void loadSceneFile(Scene& scene, const std::string& file);
// The same from a document in memory; `displayName` names it in error messages.
void loadSceneJson(Scene& scene, const Json& document, const std::string& displayName);

// The scene's objects written back in the file syntax above (prefab instances expanded;
// references as paths from the roots, templates as {"prefab": name}). With a contact world, the
// layer pairs that do not touch are written under "physicsLayers".
Json saveScene(const Scene& scene);

// Makes engine.loadSceneNow(i) build assets/<sceneList[i]> into a scene with a contact world
// (the file's layer pairs applied) and a walking world, then calls `onBuilt` (if given) with it,
// before it starts: what onBuilt throws refuses the scene as a bad file does.
void installSceneLoader(Engine& engine, std::function<void(Scene&)> onBuilt = {});

// Loads a file without starting anything; returns the error ("file: where: what"), or "" when the
// file is sound.
std::string checkSceneFile(Engine& engine, const std::string& file);
std::string checkPrefabFile(Engine& engine, const std::string& prefabName);
// Every prefab name under assets/prefabs/ (subfolders give "Folder/Name"), sorted.
std::vector<std::string> prefabNames(Engine& engine);
// Checks the scene list, every scene in it and every prefab; one message per bad file.
std::vector<std::string> checkAllScenes(Engine& engine);

}  // namespace fp
