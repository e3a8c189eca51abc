#pragma once
// The contact world's broadphase: which probes' bounding boxes meet. Each probe keeps a loose box
// around its bounds (its shape's bounds grown by kReach, so every pair whose shapes come within
// 2 * kReach is proposed, grown by kLoose more); the box is filed in square cells of kCell metres
// seen from above, and filed again, with its pairs looked for again, only when the bounds leave
// it. A box over more than kWideCells cells is tried against every probe instead.
//
// A refresh proposes the pairs that begin and drops those that end, in an order fixed by the
// probes' own order, so the same moves give the same calls.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fp::phys {

constexpr float kReach = 0.02f;
constexpr float kLoose = 0.1f;
constexpr float kCell = 4.0f;
constexpr long kWideCells = 64;

// What the broadphase keeps of a probe (the base of the world's record of a volume).
struct Proxy {
    int layer = -1;  // the layer it is filed under
    btVector3 boxLo{0, 0, 0}, boxHi{0, 0, 0};
    bool filed = false;
    bool wide = false;
    int cellLo[2] = {0, 0}, cellHi[2] = {0, 0};
    bool refresh = false;                 // its pairs are looked for again at the next refresh
    unsigned mark = 0, was = 0, hit = 0;  // the refresh that tried it, found it before, found it now
    std::vector<Proxy*> partners;         // the probes whose boxes meet its box, in no particular order
};

class LooseGrid {
public:
    // The probe's bounds where it now stands: filed again, and its pairs looked for at the next
    // refresh, when they leave its box.
    void place(Proxy& r, btVector3 lo, btVector3 hi);
    // Its pairs are looked for at the next refresh (its layer changed).
    void queueRefresh(Proxy& r) {
        if (!r.refresh) {
            r.refresh = true;
            refresh_.push_back(&r);
        }
    }
    // Takes the probe out, with its pairs (nothing is told).
    void remove(Proxy& r);

    // Each probe filed again (or queued) since the last refresh meets the boxes it meets now, on
    // layers that touch: `appeared(r, o)` for pairs that begin, `went(r, o)` for pairs that no
    // longer meet. `all` holds every probe in the world's order (tried against wide boxes).
    template <class P, class Collide, class Appeared, class Went>
    void refresh(const std::vector<P*>& all, Collide layersCollide, Appeared appeared, Went went);

private:
    static uint64_t cellKey(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    static bool boxesMeet(const Proxy& a, const Proxy& b) {
        return a.boxLo.x() <= b.boxHi.x() && b.boxLo.x() <= a.boxHi.x() && a.boxLo.y() <= b.boxHi.y() &&
               b.boxLo.y() <= a.boxHi.y() && a.boxLo.z() <= b.boxHi.z() && b.boxLo.z() <= a.boxHi.z();
    }
    static void dropPartner(Proxy& r, const Proxy& o) {
        auto at = std::find(r.partners.begin(), r.partners.end(), &o);
        *at = r.partners.back();
        r.partners.pop_back();
    }
    void file(Proxy& r);
    void unfile(Proxy& r);

    std::unordered_map<uint64_t, std::vector<Proxy*>> cells_;
    std::vector<Proxy*> wide_;
    std::vector<Proxy*> refresh_;
    std::vector<Proxy*> found_;
    unsigned mark_ = 0;
};

template <class P, class Collide, class Appeared, class Went>
void LooseGrid::refresh(const std::vector<P*>& all, Collide layersCollide, Appeared appeared, Went went) {
    for (Proxy* r : refresh_) {
        r->refresh = false;
        if (!r->filed) continue;
        found_.clear();
        ++mark_;
        r->mark = mark_;
        auto consider = [&](Proxy* o) {
            if (o->mark == mark_) return;
            o->mark = mark_;
            if (boxesMeet(*r, *o) && layersCollide(r->layer, o->layer)) found_.push_back(o);
        };
        if (r->wide) {
            for (P* o : all)
                if (o->filed) consider(o);
        } else {
            for (Proxy* o : wide_) consider(o);
            for (int x = r->cellLo[0]; x <= r->cellHi[0]; ++x)
                for (int z = r->cellLo[1]; z <= r->cellHi[1]; ++z) {
                    auto it = cells_.find(cellKey(x, z));
                    if (it != cells_.end())
                        for (Proxy* o : it->second) consider(o);
                }
        }
        std::vector<Proxy*>& before = r->partners;
        for (Proxy* o : before) o->was = mark_;
        for (Proxy* o : found_) o->hit = mark_;
        for (Proxy* o : before)
            if (o->hit != mark_) {
                dropPartner(*o, *r);
                went(*r, *o);
            }
        for (Proxy* o : found_)
            if (o->was != mark_) {
                o->partners.push_back(r);
                appeared(*r, *o);
            }
        before.assign(found_.begin(), found_.end());
    }
    refresh_.clear();
}

}  // namespace fp::phys
