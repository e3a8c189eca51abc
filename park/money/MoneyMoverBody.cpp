// The note's body and volume calls.
#include "money/MoneyMover.h"

namespace fp {

void MoneyMover::describe(FieldList<MoneyMover>& f) {
    f.add("speed", &MoneyMover::speed);
    f.add("moneyValue", &MoneyMover::moneyValue);
    f.add("rb", &MoneyMover::rb);
    f.add("pasiveMoney", &MoneyMover::pasiveMoney);
}

// Takes the first trigger sphere on the object. onEntered switches it off to mark the note as
// attracted; without one that mark is missing and each entry sets the target again.
void MoneyMover::findPhysicsParts() {
    for (Volume* v : object().getAll<Volume>())
        if (v->shape == Volume::Shape::Sphere && v->isTrigger) {
            sphereColl = v;
            break;
        }
    // A body already set through the described field is kept.
    if (!rb) rb = object().get<Body>();
}

void MoneyMover::setBodyKinematic(bool kinematic) {
    if (Body* body = rb.get()) body->setKinematic(kinematic);
}

// A note without a body is simply not pushed.
void MoneyMover::push(Vec3 force, Vec3 torque) {
    if (Body* body = rb.get()) {
        body->addForce(force);
        body->addTorque(torque);
    }
}

void MoneyMover::stopBody() {
    if (Body* body = rb.get()) body->setVelocity(Vec3{});
}

}  // namespace fp
