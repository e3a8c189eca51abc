#pragma once
// The walking mesh's geometry and its tiles: the solids traced from the scene's visuals, the grid of
// square tiles, the trace of one tile into Detour data, and the traces kept across worlds.
//
// Every walkable or solid visual is a convex solid, given by the planes of its faces. The
// heightfield a tile is traced from is filled column by column: each column of cells gets one
// span from the bottom to the top of each solid it passes through, so solids are solid inside
// (a tall block standing on the floor leaves no floor inside it).
//
// The mesh is cut into square tiles of kTileCells cells on a grid fixed at the first build. A
// tile is traced from the solids within its reach: the tile and a border around it wide enough
// for the erosion and the region walk, so that the edges of neighbouring tiles meet. A change of
// geometry traces again only the tiles its old and new bounds reach.
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/nav.h"
#include "platform/visuals.h"

namespace fp::nav {

constexpr unsigned short kWalkFlag = 1;
constexpr int kTileCells = 64;
// Bits of a polygon reference: tile, polygon within the tile (the rest is the salt).
constexpr int kTileBits = 10;
constexpr int kPolyBits = 12;

struct FacePlane {
    Vec3 n;  // outward, unit length
    float d;
};

struct Solid {
    std::vector<FacePlane> planes;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool walkable = false;
    // Obstacles are widened by half a cell, so that one thinner than a cell still blocks.
    bool widen = false;

    void point(Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    void face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
        Vec3 n = cross(b - a, c - a);
        float len = n.length();
        if (len < 1e-9f) return;  // a flattened face bounds nothing
        n = n / len;
        if (dot(n, inside - a) > 0) n = -n;
        planes.push_back({n, dot(n, a)});
        point(a);
        point(b);
        point(c);
    }
    // The solid's extent along the vertical line through (x, z); `top` is the plane that
    // bounds it from above. False when the line misses the solid. With `insideSides` the line is
    // known to pass inside every side, and only the top and bottom are looked at.
    bool column(float x, float z, float slack, float& bottom, float& top, int& topPlane, bool insideSides = false) const {
        bottom = -1e30f;
        top = 1e30f;
        topPlane = -1;
        for (size_t i = 0; i < planes.size(); ++i) {
            const FacePlane& p = planes[i];
            const bool side = std::fabs(p.n.y) < 1e-6f;
            if (side && insideSides) continue;
            float rhs = p.d - p.n.x * x - p.n.z * z + slack * (std::fabs(p.n.x) + std::fabs(p.n.z));
            if (side) {
                if (rhs < 0) return false;
            } else if (p.n.y > 0) {
                float y = rhs / p.n.y;
                if (y < top) {
                    top = y;
                    topPlane = static_cast<int>(i);
                }
            } else {
                bottom = std::max(bottom, rhs / p.n.y);
            }
        }
        return topPlane >= 0 && bottom > -1e29f && bottom <= top + 1e-5f;
    }
};

// A box from its eight corners, indexed by bits: 1 is +x, 2 is +y, 4 is +z.
void boxFaces(Solid& s, const Vec3 (&c)[8]);
// The solid of a visual of `obj`, in world space; false for a shape that bounds nothing.
bool solidOf(const SceneObject& obj, const Visual& v, Solid& s);

struct Grid {
    bool valid = false;
    float ox = 0, oz = 0;  // corner of tile (0, 0)
    float cs = 0, ch = 0;
    int border = 0;
    rcConfig cfg{};  // the shared part of every tile's configuration
    NavSettings settings;
    float tileSize() const { return cs * static_cast<float>(kTileCells); }
    int tileOf(float v, float origin) const { return static_cast<int>(std::floor((v - origin) / tileSize())); }
};

// The grid for geometry within bmin..bmax: the cell grows for large scenes so that a tile's trace
// stays quick, the cell height so that the heightfield's spans keep within their range.
Grid makeGrid(const NavSettings& settings, const float (&bmin)[3], const float (&bmax)[3]);
bool sameSettings(const NavSettings& a, const NavSettings& b);
bool sameSolid(const Solid& a, const Solid& b);

// A traced tile: its polygons in cells of its heightfield, its detail in world space.
struct TileMesh {
    std::vector<unsigned short> verts, polys, flags;
    std::vector<unsigned char> areas, dtris;
    std::vector<unsigned int> dmeshes;
    std::vector<float> dverts;
    int nverts = 0, npolys = 0, nvp = 0, ndmeshes = 0, ndverts = 0, ndtris = 0;
    float bmin[3] = {}, bmax[3] = {};
};

// A tile covered all over, border and all, by one solid with a level top traces the same as any
// other tile so covered (the open ground): such tiles are traced once and then copied.
// Per solid of the tile: its lowest and highest point, its bottom and top, walkable, widened.
using UniformKey = std::vector<float>;

// One tile to trace, and what came out.
struct TileJob {
    int tx = 0, tz = 0;
    std::vector<const Solid*> solids;  // in scene order
    bool anyWalkable = false;
    bool uniform = false;
    UniformKey key{};
    std::shared_ptr<const TileMesh> traced;  // its own trace, or the trace it is a copy of
    unsigned char* data = nullptr;           // Detour tile data (owned until added to the mesh)
    int size = 0;
    int polys = 0;
    float bmin[3] = {}, bmax[3] = {};
};

// The configuration of the job's tile: the grid's, on the tile and its border.
rcConfig tileConfig(const Grid& g, const TileJob& job);
// Whether the solid takes part in the trace of tile (tx, tz): whether some column of the tile's
// heightfield may pass through it.
bool reaches(const Grid& g, const Solid& s, int tx, int tz);
// Whether the job's tile is one of the uniformly covered ones (every solid of it covers all of
// its heightfield, with a level top), and its key.
bool uniformTile(const Grid& g, TileJob& job);
// Traces one tile into `job.traced` (left empty when it traces to nothing). Touches nothing but
// the job, so tiles can be traced side by side.
void traceTile(const Grid& g, TileJob& job);
// Makes the Detour data of the job's tile from its trace, moved over to the tile when the trace
// is another tile's.
void packTile(const Grid& g, TileJob& job);
// Everything a tile's trace is made from: the grid, the tile and its solids, in their order.
std::string traceKey(const Grid& g, const TileJob& job);
// What a trace takes in memory, about.
size_t bytesOf(const TileMesh& t);

// Traces kept by what they were made from, for every world of the program: the levels share
// much of their ground, and geometry switched off and on again comes back as it was. A trace is
// a function of its key alone, so a trace found here is the trace the tile would get anew; the
// oldest go first once the traces kept reach a few megabytes.
class TraceCache {
public:
    // False when the key is unknown; `out` is null for a tile that traced to nothing.
    bool find(const std::string& key, std::shared_ptr<const TileMesh>& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        out = it->second;
        return true;
    }
    void add(std::string key, std::shared_ptr<const TileMesh> t);

    explicit TraceCache(size_t maxBytes = 16u << 20) : maxBytes_(maxBytes) {}

private:
    const size_t maxBytes_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const TileMesh>> map_;
    std::deque<std::pair<std::string, size_t>> order_;  // oldest first
    size_t bytes_ = 0;
};

// Runs `fn` on every job, on two threads when there are several; each job comes out alike either
// way. A helper that cannot start (no memory for its stack, too many threads) leaves all of them
// to the calling thread; what the helper's share throws (out of memory) is thrown here, once both
// are done.
template <class F>
void forEachJob(const std::vector<TileJob*>& work, F fn) {
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < work.size();) fn(*work[i]);
    };
    std::exception_ptr helperFailed;
    std::thread helper;
    if (work.size() >= 4 && std::thread::hardware_concurrency() > 1) {
        try {
            helper = std::thread([&] {
                try {
                    run();
                } catch (...) {
                    helperFailed = std::current_exception();
                    next = work.size();  // the caller stops too
                }
            });
        } catch (const std::system_error&) {
        }
    }
    try {
        run();
    } catch (...) {
        next = work.size();
        if (helper.joinable()) helper.join();
        throw;
    }
    if (helper.joinable()) helper.join();
    if (helperFailed) std::rethrow_exception(helperFailed);
}

// ---- the corridor ----
//
// The polygons an agent walks through, from the one it stands on to the one its walk ends on,

}  // namespace fp::nav
