/*
 * Crumples a model by squashing its bones and blows it up again by tweening them back. onCreated
 * records where each bone belongs, pulls the bones inward and applies the random squash; a later
 * ChangeRigScale call without randomising restores heights and positions from that record.
 */
#include "production/ObjectRigController.h"

namespace fp {

void ObjectRigController::describe(FieldList<ObjectRigController>& f) {
    f.add("bones", &ObjectRigController::bones);
    f.add("originalColor", &ObjectRigController::originalColor);
    f.add("isDouble", &ObjectRigController::isDouble);
}

void ObjectRigController::onCreated() {
    mat = object().getInChildren<Visual>(true);
    boneLocations.assign(bones.size(), Vec3{});
    for (size_t i = 0; i < bones.size(); ++i) {
        SceneObject* bone = bones[i].get();
        if (!bone) continue;
        // Must be read before the bone is pulled inward below, or the inflated shape would be
        // lost. Empty bones keep a zero entry so that the indices still match.
        boneLocations[i] = bone->localPosition();
        float pull = random().range(0.1f, 0.35f);
        bone->setPosition(moveToward(bone->position(), object().position(), pull));
    }
    ChangeRigScale(0.5f, 0, true);
}

// `delay` serves as a duration: the whole object takes all of it, each bone a random part.
// Randomising changes heights only, so `to` 0.5 gives heights from 0.1 to 0.5 and moves no bone.
void ObjectRigController::ChangeRigScale(float to, float delay, bool isRandomise) {
    // The whole-object tweens are the same whichever bone issues them: issued once.
    if (!isRandomise && !bones.empty()) {
        float s = isDouble ? 0.2f : 0.57f;
        tween::scale(object(), Vec3{s, s, s}, delay);
        tween::color(object(), originalColor, 0.5f);
        // The callback holds a handle, not this rig, so it can run on after the visual is
        // destroyed.
        Handle<Visual> material = mat;
        tween::value(object(), 0, 128, 0.5f).onUpdate([material](float v) {
            if (Visual* m = material.get()) m->setColor("_SpecColor", Color{v / 255, v / 255, v / 255, 1});
        });
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        SceneObject* bone = bones[i].get();
        if (!bone) continue;
        if (isRandomise) {
            float height = random().range(to - 0.4f, to);
            tween::scaleY(*bone, height, random().range(0, delay));
        } else {
            tween::scaleY(*bone, to, random().range(0, delay));
            Vec3 home = i < boneLocations.size() ? boneLocations[i] : bone->localPosition();
            tween::moveLocal(*bone, home, random().range(0, delay));
        }
    }
}

}  // namespace fp
