/*
 * Links the shared level steps to one Producer and the PumpObject beside it. Apply turns the
 * ladder entries of a level into capacities, production time and animation speeds; Save and
 * Restore keep the producer's values under its object's name. As LevelUp applies the level right
 * after a restore, the ladders overrule the saved values.
 */
#include "purchases/ProducerUpgrade.h"

#include "core/SaveKeys.h"
#include "platform/numbers.h"
#include "production/Producer.h"
#include "production/PumpObject.h"

namespace fp {

void ProducerUpgrade::describe(FieldList<ProducerUpgrade>& f) {
    f.add("moneyImage", &ProducerUpgrade::moneyImage);
    f.add("maxText", &ProducerUpgrade::maxText);
    f.add("levelText", &ProducerUpgrade::levelText);
    f.add("cost", &ProducerUpgrade::cost);
    f.add("producer", &ProducerUpgrade::producer);
    f.add("renderers", &ProducerUpgrade::renderers);
    f.add("id", &ProducerUpgrade::id);
}

void ProducerUpgrade::FindParts() {
    // Looked for only on the producer's own object; Apply skips the pump speed when there is none.
    if (producer && !pumpObject) pumpObject = producer->object().get<PumpObject>();
}

int ProducerUpgrade::ObjectLevel() const { return producer ? producer->level : 0; }
void ProducerUpgrade::SetObjectLevel(int level) {
    if (producer) producer->level = level;
}
int ProducerUpgrade::ObjectMaxLevel() const { return producer ? producer->maxLevel : 0; }

void ProducerUpgrade::Result() {
    // Logged before the base call, so it shows the time of the old level.
    if (producer) debugLog().info(formatFloat(producer->productionTime) + "-----2----");
    LevelUpAction::Result();
}

void ProducerUpgrade::Apply(int L, bool top) {
    (void)top;
    if (!producer) return;
    const int cap = static_cast<int>(Rung(capacity, L));
    producer->inputCapacity = cap;
    producer->outputCapacity = cap;
    // A full mark made under the old capacity is dropped along with it.
    producer->isOutputCapacityFull = false;
    // The ladder counts in tenths: level 0 has 35, giving 3.5, and level 9 has 17, giving 1.7.
    producer->productionTime = Rung(producerTime, L) / 10;
    const float p = Rung(productionTime, L);
    // At level 0, p is -10, so speed is (-1 + 1) * 0.45 + 0.45 = 0.45 and animSpeed is -1.
    if (pumpObject) pumpObject->speed = (p * 0.1f + 1) * 0.45f + 0.45f;
    producer->animSpeed = p * 0.1f;
}

void ProducerUpgrade::Save() {
    if (!producer) return;
    // The object's name is the key: renaming a pump loses its saved level, and two pumps with one
    // name share it.
    SaveKeys::writePump(engine(), producer->object().name,
                        {producer->level, producer->inputCapacity, producer->outputCapacity, producer->productionTime});
}

int ProducerUpgrade::Restore() {
    if (!producer) return 0;
    const SaveKeys::PumpValue v = SaveKeys::readPump(engine(), producer->object().name);
    producer->level = v.level;
    producer->inputCapacity = v.inputCapacity;
    producer->outputCapacity = v.outputCapacity;
    producer->productionTime = v.productionTime;
    return v.level;
}

std::string ProducerUpgrade::EventName() const { return "PumpUpgrade" + formatInt(id); }

void ProducerUpgrade::AfterLevel(int L, bool top) {
    (void)L;
    (void)top;
    // The first two entries stretch in height and the third in width; further ones are ignored.
    // This plays on restore too, since LevelUp calls it either way.
    for (size_t i = 0; i < renderers.size() && i < 3; ++i) {
        if (!renderers[i]) continue;
        if (i < 2) tween::scaleY(*renderers[i], 1.2f, 0.2f).pingPong(1);
        else tween::scaleX(*renderers[i], 1.2f, 0.2f).pingPong(1);
    }
}

}  // namespace fp
