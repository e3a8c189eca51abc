#pragma once
// The polygons a walking agent walks through, from the one it stands on to the one its walk ends
// on, with its position and the walk's end. Moves and corners come out exactly as Detour's own
// corridor (dtPathCorridor) gives them, bit for bit, but the common case is cheap: a step that
// stays inside the polygon the agent stands on needs no search, and the corners are found with the
// walk's end clamped and the portals between the polygons kept from the last look-up while the
// path stays the same.
//
// The corridor keeps pointers into the mesh's tiles: after the mesh changes, every corridor on it
// is reset before its next move.
//
// A corridor can be checked against Detour's own: it then runs one beside it and compares the two
// after every operation (position, target, polygons, corners, bit for bit), counting into a
// CorridorCheck; the first difference stops the check of that corridor.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

class dtPathCorridor;

namespace fp::nav {

struct CorridorCheck {
    long operations = 0;   // compared so far
    long differences = 0;  // corridors that came out otherwise than Detour's
    std::string first;     // what differed first, and after which operation
};

class Corridor {
public:
    Corridor();
    ~Corridor();
    Corridor(Corridor&&) noexcept;
    Corridor& operator=(Corridor&&) noexcept;

    void init(int maxPath) { path_.assign(static_cast<size_t>(maxPath), 0); }
    // Checks every later operation against Detour's corridor, started from this one's state.
    void checkWith(CorridorCheck& check);

    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtPolyRef* polys, int n);

    const float* getPos() const { return pos_; }
    const float* getTarget() const { return target_; }
    dtPolyRef getFirstPoly() const { return npath_ ? path_[0] : 0; }
    dtPolyRef getLastPoly() const { return npath_ ? path_[static_cast<size_t>(npath_ - 1)] : 0; }
    const dtPolyRef* getPath() const { return path_.data(); }
    int getPathCount() const { return npath_; }

    // Moves the position toward `npos` along the surface, keeping to the mesh.
    bool movePosition(const float* npos, const dtNavMesh& nav, const dtNavMeshQuery& query, const dtQueryFilter& filter);

    // The next corners of the straightened path from the position toward the target.
    int findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners, const dtNavMesh& nav,
                    const dtNavMeshQuery& query);

private:
    // The polygon stood on, as last looked up. The mesh changes only with a reset of every
    // corridor, so it is looked up again only once the first polygon is another.
    struct Stand {
        dtPolyRef ref = 0;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        int nv = 0;
        float verts[DT_VERTS_PER_POLYGON * 3];
        bool level = false;  // and then its height
        float y = 0;
    };
    const Stand* stand(const dtNavMesh& nav);

    // Portal between path[i] and path[i + 1], kept while those two stay the same.
    struct Portal {
        dtPolyRef from = 0, to = 0;
        float left[3], right[3];
        unsigned char toType = 0;
    };
    bool portal(const dtNavMesh& nav, int i, float* left, float* right, unsigned char& toType, bool& unusual);
    bool straightPath(const dtNavMesh& nav, const dtNavMeshQuery& query, float* out, unsigned char* flags, dtPolyRef* refs,
                      int maxOut, int& n);

    float pos_[3] = {0, 0, 0};
    float target_[3] = {0, 0, 0};
    std::vector<dtPolyRef> path_;
    int npath_ = 0;
    // The position is known to lie inside the first polygon (it was stepped to within it).
    bool posInside_ = false;
    Stand stand_;
    // The first polygon comes nowhere else in the path.
    bool firstOnce_ = false;
    // The target clamped to the last polygon, while that polygon and the target stay.
    bool endKnown_ = false;
    dtPolyRef endRef_ = 0;
    float end_[3] = {0, 0, 0};
    std::vector<Portal> portals_;

    bool move(const float* npos, const dtNavMesh& nav, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    int corners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners, const dtNavMesh& nav,
                const dtNavMeshQuery& query);
    void compare(const char* after);
    std::unique_ptr<dtPathCorridor> twin_;
    CorridorCheck* check_ = nullptr;
};

}  // namespace fp::nav
