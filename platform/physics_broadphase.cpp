/*
 * Keeps each probe's loose box filed under the grid cells it covers, or in one list of wide boxes.
 * Placing a probe takes it out, stores the new box, files it and queues it, leaving the pairs to
 * the next refresh. Taking out goes by the cell range and wide flag stored at filing, so neither
 * may change in between.
 */
#include "platform/physics_broadphase.h"

#include <cmath>

namespace fp::phys {
namespace {

bool inside(const btVector3& lo, const btVector3& hi, const btVector3& innerLo, const btVector3& innerHi) {
    return lo.x() <= innerLo.x() && lo.y() <= innerLo.y() && lo.z() <= innerLo.z() && innerHi.x() <= hi.x() &&
           innerHi.y() <= hi.y() && innerHi.z() <= hi.z();
}

}  // namespace

void LooseGrid::place(Proxy& r, btVector3 lo, btVector3 hi) {
    const btVector3 reach(kReach, kReach, kReach);
    lo -= reach;
    hi += reach;
    // The filed box has kLoose to spare: a shift of 0.05 returns here, one of 0.15 files again.
    if (r.filed && inside(r.boxLo, r.boxHi, lo, hi)) return;
    unfile(r);
    const btVector3 loose(kLoose, kLoose, kLoose);
    r.boxLo = lo - loose;
    r.boxHi = hi + loose;
    file(r);
    queueRefresh(r);
}

void LooseGrid::remove(Proxy& r) {
    unfile(r);
    // Partner lists mirror each other, so r is found in each partner's list.
    for (Proxy* o : r.partners) dropPartner(*o, r);
    r.partners.clear();
    // The queue holds bare pointers; one left behind would dangle once the probe is destroyed.
    if (r.refresh) refresh_.erase(std::find(refresh_.begin(), refresh_.end(), &r));
    r.refresh = false;
}

void LooseGrid::file(Proxy& r) {
    r.filed = true;
    // Cells as whole numbers only for boxes of a sane size and place; others are wide.
    const double lx = std::floor(r.boxLo.x() / kCell), hx = std::floor(r.boxHi.x() / kCell);
    const double lz = std::floor(r.boxLo.z() / kCell), hz = std::floor(r.boxHi.z() / kCell);
    const double limit = 1e6;
    // Negated so that NaN bounds also count as wide, before any cast to int. 8 by 8 cells are
    // still filed; 9 by 8 are wide.
    r.wide = !(lx >= -limit && hx <= limit && lz >= -limit && hz <= limit && lx <= hx && lz <= hz) ||
             (hx - lx + 1) * (hz - lz + 1) > static_cast<double>(kWideCells);
    if (r.wide) {
        wide_.push_back(&r);
        return;
    }
    r.cellLo[0] = static_cast<int>(lx), r.cellHi[0] = static_cast<int>(hx);
    r.cellLo[1] = static_cast<int>(lz), r.cellHi[1] = static_cast<int>(hz);
    for (int x = r.cellLo[0]; x <= r.cellHi[0]; ++x)
        for (int z = r.cellLo[1]; z <= r.cellHi[1]; ++z) cells_[cellKey(x, z)].push_back(&r);
}

void LooseGrid::unfile(Proxy& r) {
    if (!r.filed) return;
    r.filed = false;
    auto drop = [&r](std::vector<Proxy*>& list) {
        auto at = std::find(list.begin(), list.end(), &r);
        if (at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
    };
    if (r.wide) {
        drop(wide_);
        return;
    }
    for (int x = r.cellLo[0]; x <= r.cellHi[0]; ++x)
        for (int z = r.cellLo[1]; z <= r.cellHi[1]; ++z) {
            auto it = cells_.find(cellKey(x, z));
            if (it == cells_.end()) continue;
            drop(it->second);
            // Emptied cells go, so the map does not grow as probes travel.
            if (it->second.empty()) cells_.erase(it);
        }
}

}  // namespace fp::phys
