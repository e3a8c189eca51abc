// The slide's boarding lock is let go however a ride ends before its rider is seated: a ring or a
// rider gone mid-ride must not leave the slide busy for good.
#include <gtest/gtest.h>

#include "customers/park.h"

namespace fp {
namespace {

using namespace fp::test;
using MState = Mission::State;

// A group of one leader at the slide with its ring in the slide's pile, about to ride.
ConsumerGroup& oneRider(Park& park) {
    SlideController& slide = *park.slides[0];
    park.setDemand("1 Kirmizi", 1);
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup& g = boundToSlide(park);
    slide.inputObjects.put(&park.ring(Types::Type::SINGLERING, slide.ringPos1->position()));
    return g;
}

TEST(SlideRide, AnEndBeforeTheRiderIsSeatedReleasesTheSlide) {
    enum class Gone { RingOnTheWayToThePlatform, RingOnThePlatform, Rider };
    for (Gone gone : {Gone::RingOnTheWayToThePlatform, Gone::RingOnThePlatform, Gone::Rider}) {
        Park park(0);
        ConsumerGroup& g = oneRider(park);
        SlideController& slide = *park.slides[0];
        Consumer& leader = *g.consumers[0];
        Handle<ObjectType> ring;
        // Until the ride holds the slide and its ring is in hand (carried, or laid on the platform).
        ASSERT_TRUE(park.runUntil(30, [&] {
            if (!leader.ring || !slide.isProducing) return false;
            ring = leader.ring;
            const bool carried = ring->object().parent() == &leader.object();
            return gone == Gone::RingOnThePlatform ? !carried && slide.inputObjects.empty() && ring->object().parent() == nullptr
                                                   : carried || gone == Gone::Rider;
        })) << static_cast<int>(gone);
        ASSERT_TRUE(slide.isProducing);
        if (gone == Gone::Rider) park.s.destroy(leader.object());
        else park.s.destroy(ring->object());
        park.run(3);
        EXPECT_FALSE(slide.isProducing) << "the slide stays busy for good, case " << static_cast<int>(gone);
    }
}

}  // namespace
}  // namespace fp
