#include "platform/nav_steering.h"

#include <algorithm>
#include <cmath>

#include "platform/nav.h"

namespace fp::nav {
namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

void Neighbours::find(const std::vector<Walker*>& live, bool sameAgents) {
    pairs_.clear();
    auto before = [](const AlongX& a, const AlongX& b) {
        if (a.x != b.x) return a.x < b.x;
        return a.serial < b.serial;
    };
    if (!sameAgents) {
        byX_.clear();
        for (Walker* w : live) byX_.push_back({w->pos.x, w->serial, w});
        std::sort(byX_.begin(), byX_.end(), before);
    } else {
        // The same agents as last frame, a little moved: the order is mended in place (the keys
        // are all different, so the order is the one a full sort gives).
        for (AlongX& s : byX_) s.x = s.w->pos.x;
        for (size_t i = 1; i < byX_.size(); ++i) {
            AlongX v = byX_[i];
            size_t j = i;
            for (; j > 0 && before(v, byX_[j - 1]); --j) byX_[j] = byX_[j - 1];
            byX_[j] = v;
        }
    }
    float maxR = 0;
    for (const AlongX& s : byX_) maxR = std::max(maxR, s.w->agent->radius);
    const float range = 2 * maxR + kLookAhead + 0.1f;
    for (size_t i = 0; i < byX_.size(); ++i) {
        Walker* a = byX_[i].w;
        for (size_t j = i + 1; j < byX_.size(); ++j) {
            if (byX_[j].x - byX_[i].x > range) break;
            Walker* b = byX_[j].w;
            float dz = b->pos.z - a->pos.z;
            if (std::fabs(dz) > range) continue;
            float dy = std::fabs(b->pos.y - a->pos.y);
            if (dy > std::max(a->agent->height, b->agent->height)) continue;
            if (a->serial > b->serial) std::swap(a, b);
            pairs_.push_back({a, b, (static_cast<uint64_t>(a->serial) << 32) | static_cast<uint64_t>(b->serial)});
            a = byX_[i].w;
        }
    }
    sortPairs(live.size());
}

// Sorts the pairs by their order, the first's registration and then the second's: counted out
// by the first's place among the live agents (which are in registration order), then each
// agent's few pairs put in order by the second. The orders are all different, so this is the
// order any sort gives.
void Neighbours::sortPairs(size_t n) {
    start_.assign(n + 1, 0);
    for (const WalkerPair& p : pairs_) ++start_[p.a->rank + 1];
    for (size_t i = 0; i < n; ++i) start_[i + 1] += start_[i];
    next_.assign(start_.begin(), start_.end() - 1);
    sorted_.resize(pairs_.size());
    for (const WalkerPair& p : pairs_) sorted_[next_[p.a->rank]++] = p;
    for (size_t r = 0; r < n; ++r) {
        const size_t lo = start_[r], hi = start_[r + 1];
        for (size_t i = lo + 1; i < hi; ++i) {
            const WalkerPair v = sorted_[i];
            size_t j = i;
            for (; j > lo && v.order < sorted_[j - 1].order; --j) sorted_[j] = sorted_[j - 1];
            sorted_[j] = v;
        }
    }
    pairs_.swap(sorted_);
}

void steerAround(Walker& self, const Walker& other) {
    if (!self.wantsMove) return;
    Vec3 dh = flat(self.dir);
    float dl = dh.length();
    if (dl < 1e-5f) return;
    dh = dh / dl;
    Vec3 r = flat(other.pos - self.pos);
    float dist = r.length();
    float minD = self.agent->radius + other.agent->radius;
    float range = minD + kLookAhead;
    if (dist >= range) return;
    Vec3 rn = dist > 1e-5f ? r / dist : dh;
    float along = dot(dh, rn);
    if (along <= 0) return;  // beside or behind
    float w = std::clamp((range - dist) / kLookAhead, 0.0f, 1.0f);
    Vec3 side{rn.z, 0, -rn.x};
    if (dot(side, dh) < 0) side = -side;
    Vec3 out = dh - rn * (along * w);
    // Head on: step aside to the right, the same way every time.
    if (out.length() < 0.3f) {
        if (std::fabs(dot(side, dh)) < 1e-3f) side = Vec3{dh.z, 0, -dh.x};
        out += side * (0.3f * w);
    }
    out = out.normalized();
    self.dir = Vec3{out.x, 0, out.z};
    self.avoided = true;
}

void avoid(const std::vector<WalkerPair>& pairs) {
    for (const WalkerPair& p : pairs) {
        int pa = p.a->agent->avoidancePriority, pb = p.b->agent->avoidancePriority;
        if (pb <= pa) steerAround(*p.a, *p.b);
        if (pa <= pb) steerAround(*p.b, *p.a);
    }
}

bool separate(const std::vector<Walker*>& live, const std::vector<WalkerPair>& pairs) {
    bool any = false;
    for (Walker* w : live) w->push = {};
    for (const WalkerPair& p : pairs) {
        Walker& a = *p.a;
        Walker& b = *p.b;
        Vec3 r = flat(a.pos - b.pos);  // from b to a
        float dist = r.length();
        float minD = a.agent->radius + b.agent->radius;
        if (dist >= minD) continue;
        Vec3 n;
        if (dist > 1e-5f) {
            n = r / dist;
        } else {
            // Standing on the same spot: part along a direction fixed by the pair.
            uint32_t h = static_cast<uint32_t>(a.serial * 2654435761u) ^ static_cast<uint32_t>(b.serial * 40503u);
            float ang = static_cast<float>(h % 360u) * kDegToRad;
            n = {std::sin(ang), 0, std::cos(ang)};
        }
        float overlap = minD - dist;
        int pa = a.agent->avoidancePriority, pb = b.agent->avoidancePriority;
        if (pa < pb) b.push -= n * overlap;
        else if (pb < pa) a.push += n * overlap;
        else {
            a.push += n * (overlap * 0.5f);
            b.push -= n * (overlap * 0.5f);
        }
        any = true;
    }
    if (!any) return false;
    for (Walker* w : live) {
        if (w->push.lengthSquared() < 1e-12f) continue;
        float len = w->push.length();
        float maxPush = std::max(0.05f, w->agent->radius);
        if (len > maxPush) w->push = w->push * (maxPush / len);
    }
    return true;
}

}  // namespace fp::nav
