#pragma once
// The screen's sprites put in fewer runs of one mode (one draw call and one program each) where
// that changes nothing seen: a sprite moves ahead of others only past ones it does not overlap,
// so wherever two overlap the later one is still drawn over the earlier.
// Pure geometry, no GL: tests read it directly.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/view/sprite.h"

namespace fp::sprite {

struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Where a flat sprite reaches on the screen (x, y of its quad).
inline Box boxOf(const Sprite& s) {
    const float hx = std::fabs(s.ax.x) + std::fabs(s.ay.x), hy = std::fabs(s.ax.y) + std::fabs(s.ay.y);
    return {s.centre.x - hx, s.centre.y - hy, s.centre.x + hx, s.centre.y + hy};
}

// `modeOf(sprite)` names its run. Each sprite joins the first run of its mode that comes after
// every run holding a sprite it overlaps, else starts a run at the end.
template <class ModeOf>
std::vector<Sprite> intoRuns(const std::vector<Sprite>& list, ModeOf modeOf) {
    struct Run {
        int mode;
        Box bounds;
        std::vector<size_t> members;
    };
    std::vector<Run> runs;
    std::vector<Box> boxes(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Box b = boxes[i] = boxOf(list[i]);
        const int mode = modeOf(list[i]);
        // The last run it must be drawn after.
        size_t after = 0;
        for (size_t k = runs.size(); k-- > 0;) {
            const Run& run = runs[k];
            if (!run.bounds.overlaps(b)) continue;
            if (std::any_of(run.members.begin(), run.members.end(), [&](size_t j) { return boxes[j].overlaps(b); })) {
                after = k;
                break;
            }
        }
        size_t target = runs.size();
        for (size_t k = after; k < runs.size(); ++k)
            if (runs[k].mode == mode) {
                target = k;
                break;
            }
        if (target == runs.size()) runs.push_back({mode, b, {}});
        Run& run = runs[target];
        run.bounds = {std::min(run.bounds.x0, b.x0), std::min(run.bounds.y0, b.y0), std::max(run.bounds.x1, b.x1),
                      std::max(run.bounds.y1, b.y1)};
        run.members.push_back(i);
    }
    std::vector<Sprite> out;
    out.reserve(list.size());
    for (const Run& run : runs)
        for (size_t j : run.members) out.push_back(list[j]);
    return out;
}

}  // namespace fp::sprite
