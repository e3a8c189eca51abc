/*
 * Follows a path of navigation mesh polygons: it holds a position, a target and the polygons
 * between them, moves the position along the surface and gives the next corners to walk to. A path
 * is set first; moves then trim or extend its front, and the corners are worked out from what is
 * left. The polygon stood on, the portals and the clamped end are remembered between calls, and
 * cases outside the quick routes go to Detour's query. For checking, a Detour corridor can be
 * given the same operations, and its state and results are compared byte for byte until the first
 * difference.
 */
#include "platform/nav_corridor.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fp::nav {
namespace {

// The height of a polygon whose vertices, detail ones and all, are at one height: that height,
// whichever of its detail triangles (or edges) the point is found on.
bool levelHeight(const dtMeshTile& tile, const dtPoly& poly, float& h) {
    // Detail meshes run parallel to the tile's polygons, so `poly` must be a reference into
    // tile.polys, not a copy.
    const dtPolyDetail& pd = tile.detailMeshes[&poly - tile.polys];
    if (pd.triCount == 0) return false;
    const float* first = &tile.verts[poly.verts[0] * 3 + 1];
    // Heights are compared as bits, so 0.0 and -0.0 count as different and the height returned is
    // exactly that of every vertex.
    uint32_t bits;
    std::memcpy(&bits, first, sizeof bits);
    auto same = [&](const float* y) {
        uint32_t b;
        std::memcpy(&b, y, sizeof b);
        return b == bits;
    };
    for (int i = 1; i < poly.vertCount; ++i)
        if (!same(&tile.verts[poly.verts[i] * 3 + 1])) return false;
    for (unsigned i = 0; i < pd.vertCount; ++i)
        if (!same(&tile.detailVerts[(pd.vertBase + i) * 3 + 1])) return false;
    h = *first;
    return true;
}

// The height of a point known to lie inside the polygon, from the first of its detail triangles
// it is found on; false when it is found on none (it lies right on their edges).
bool detailHeight(const dtMeshTile& tile, const dtPoly& poly, const float* pos, float& h) {
    const dtPolyDetail& pd = tile.detailMeshes[&poly - tile.polys];
    for (int j = 0; j < pd.triCount; ++j) {
        // Each detail triangle takes four bytes: three vertex indices and one of flags.
        const unsigned char* t = &tile.detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k) {
            // Indices below vertCount name the polygon's own vertices, the rest its extra detail
            // ones: with 5 vertices, index 7 is detail vertex vertBase + 2.
            if (t[k] < poly.vertCount) v[k] = &tile.verts[poly.verts[t[k]] * 3];
            else v[k] = &tile.detailVerts[(pd.vertBase + (t[k] - poly.vertCount)) * 3];
        }
        float y;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], y)) {
            h = y;
            return true;
        }
    }
    return false;
}

}  // namespace

// These are defaulted here, where dtPathCorridor is a complete type, because destroying or
// replacing twin_ has to delete one.
Corridor::Corridor() = default;
Corridor::~Corridor() = default;
Corridor::Corridor(Corridor&&) noexcept = default;
Corridor& Corridor::operator=(Corridor&&) noexcept = default;

// Starts a Detour corridor from the present state, with the same room for polygons so that both
// cut long paths alike. `check` is kept by pointer and must outlive its use here.
void Corridor::checkWith(CorridorCheck& check) {
    check_ = &check;
    twin_ = std::make_unique<dtPathCorridor>();
    twin_->init(static_cast<int>(path_.size()));
    if (npath_ == 0) return;  // nothing to compare before the first reset
    twin_->reset(path_[0], pos_);
    // A reset leaves one polygon with the target on the position. Only a state that differs from
    // that needs the whole path copied over.
    if (npath_ > 1 || std::memcmp(target_, pos_, sizeof pos_) != 0) twin_->setCorridor(target_, path_.data(), npath_);
    compare("the start of the check");
}

// Needs both check_ and twin_, so callers test twin_ first. The polygon counts are compared before
// the polygons, which keeps the memcmp within what both hold.
void Corridor::compare(const char* after) {
    ++check_->operations;
    if (std::memcmp(pos_, twin_->getPos(), sizeof pos_) == 0 && std::memcmp(target_, twin_->getTarget(), sizeof target_) == 0 &&
        npath_ == twin_->getPathCount() &&
        std::memcmp(path_.data(), twin_->getPath(), sizeof(dtPolyRef) * static_cast<size_t>(npath_)) == 0)
        return;
    // Only the first difference is described. The twin is then dropped, since every later result
    // would differ as a consequence; one started check thus adds at most one difference.
    if (check_->differences++ == 0) check_->first = std::string("position, target or polygons after ") + after;
    twin_.reset();
}

// Puts the corridor on a single polygon with the target at the position. All remembered geometry
// is dropped, even for the same polygon, so the next use reads the mesh again.
void Corridor::reset(dtPolyRef ref, const float* pos) {
    dtVcopy(pos_, pos);
    dtVcopy(target_, pos);
    path_[0] = ref;
    npath_ = 1;
    posInside_ = false;
    firstOnce_ = false;
    endKnown_ = false;
    portals_.clear();
    stand_.ref = 0;
    if (twin_) {
        twin_->reset(ref, pos);
        compare("a reset");
    }
}

// Replaces target and polygons but keeps the position, so polys[0] should be the polygon the
// position is on. `n` may be at most path_.size(). The position has not been tested against the
// new first polygon, hence posInside_ is cleared.
void Corridor::setCorridor(const float* target, const dtPolyRef* polys, int n) {
    dtVcopy(target_, target);
    std::copy(polys, polys + n, path_.begin());
    npath_ = n;
    posInside_ = false;
    firstOnce_ = false;
    endKnown_ = false;
    portals_.clear();
    stand_.ref = 0;
    if (twin_) {
        twin_->setCorridor(target, polys, n);
        compare("a new path");
    }
}

bool Corridor::movePosition(const float* npos, const dtNavMesh& nav, const dtNavMeshQuery& query, const dtQueryFilter& filter) {
    const bool moved = move(npos, nav, query, filter);
    if (twin_) {
        // Detour's corridor takes the query as changeable, though moving along the surface leaves it as it was.
        const bool theirs = twin_->movePosition(npos, const_cast<dtNavMeshQuery*>(&query), &filter);
        // Differing results are counted here and the state comparison is skipped, so one move is
        // never counted twice.
        if (moved != theirs) {
            if (check_->differences++ == 0) check_->first = "the result of a move";
            twin_.reset();
        } else {
            compare("a move");
        }
    }
    return moved;
}

int Corridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                          const dtNavMesh& nav, const dtNavMeshQuery& query) {
    const int n = corners(cornerVerts, cornerFlags, cornerPolys, maxCorners, nav, query);
    if (twin_) {
        // At least one element, so that the buffers exist even when no corners are asked for.
        const size_t room = static_cast<size_t>(std::max(maxCorners, 1));
        std::vector<float> verts(3 * room);
        std::vector<unsigned char> flags(room);
        std::vector<dtPolyRef> polys(room);
        const int theirs = twin_->findCorners(verts.data(), flags.data(), polys.data(), maxCorners,
                                              const_cast<dtNavMeshQuery*>(&query), nullptr);
        const size_t k = static_cast<size_t>(std::max(n, 0));
        // The counts are tested first; only when they agree are the first k corners compared,
        // which both sides have then filled.
        const bool same = n == theirs && std::memcmp(cornerVerts, verts.data(), sizeof(float) * 3 * k) == 0 &&
                          std::memcmp(cornerFlags, flags.data(), k) == 0 &&
                          std::memcmp(cornerPolys, polys.data(), sizeof(dtPolyRef) * k) == 0;
        if (!same) {
            if (check_->differences++ == 0) check_->first = "the corners";
            twin_.reset();
        } else {
            compare("the corners");
        }
    }
    return n;
}

// Moves the position toward `npos` along the surface, keeping to the mesh.
bool Corridor::move(const float* npos, const dtNavMesh& nav, const dtNavMeshQuery& query, const dtQueryFilter& filter) {
    // The quick route needs a ground polygon and finite coordinates; anything else goes to the
    // surface search below.
    const Stand* st = npath_ > 0 ? stand(nav) : nullptr;
    if (st && st->poly->getType() == DT_POLYTYPE_GROUND && dtVisfinite(pos_) && dtVisfinite(npos)) {
        if (dtPointInPolygon(npos, st->verts, st->nv)) {
            // The step stays on the polygon: the surface search ends where it starts, and the
            // path stays as it is unless the polygon comes again further on.
            if (!firstOnce_) {
                // The merge keeps the path from the last place the polygon appears: A B A C
                // becomes A C. Once path_[0] is known to appear only once, the merge would change
                // nothing and is skipped until the path changes.
                const dtPolyRef visited[1] = {path_[0]};
                npath_ = dtMergeCorridorStartMoved(path_.data(), npath_, static_cast<int>(path_.size()), visited, 1);
                firstOnce_ = std::find(path_.begin() + 1, path_.begin() + npath_, path_[0]) == path_.begin() + npath_;
            }
            float result[3];
            dtVcopy(result, npos);
            // The old height remains if no lookup succeeds. A level polygon needs no search; a
            // point on the edges of the detail triangles falls through to the query.
            float h = pos_[1];
            if (st->level) h = st->y;
            else if (!detailHeight(*st->tile, *st->poly, result, h)) query.getPolyHeight(path_[0], result, &h);
            result[1] = h;
            dtVcopy(pos_, result);
            // Lets the next corner search start at the position as it is, without clamping it to
            // the polygon.
            posInside_ = true;
            return true;
        }
    }
    float result[3];
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const dtStatus status = query.moveAlongSurface(path_[0], pos_, npos, &filter, result, visited, &nvisited, kMaxVisited);
    // A failed search leaves position and path as they were.
    if (!dtStatusSucceed(status)) return false;
    // The polygons crossed are merged into the front, so path_[0] is the one now stood on. Path A
    // B C with A B visited becomes B C; with A D visited, a sidestep, it becomes D A B C.
    npath_ = dtMergeCorridorStartMoved(path_.data(), npath_, static_cast<int>(path_.size()), visited, nvisited);
    float h = pos_[1];
    query.getPolyHeight(path_[0], result, &h);
    result[1] = h;
    dtVcopy(pos_, result);
    // The result may lie on an edge and the first polygon may be a new one, so both facts have to
    // be established again.
    posInside_ = false;
    firstOnce_ = false;
    return true;
}

// The next corners of the straightened path from the position toward the target.
int Corridor::corners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                      const dtNavMesh& nav, const dtNavMeshQuery& query) {
    int n = 0;
    if (!straightPath(nav, query, cornerVerts, cornerFlags, cornerPolys, maxCorners, n)) {
        // The attempt may have written some corners before giving up; Detour's search starts over
        // and overwrites them.
        n = 0;
        query.findStraightPath(pos_, target_, path_.data(), npath_, cornerVerts, cornerFlags, cornerPolys, &n, maxCorners);
    }
    // Corners right at the position are passed already.
    constexpr float kMinTargetDist = 0.01f;
    // The list opens with the start point, which usually goes here, so a full list of 4 tends to
    // leave 3. Distance is measured in x-z only. An off-mesh connection stays however near it is,
    // because it still has to be crossed.
    while (n) {
        if ((cornerFlags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) || dtVdist2DSqr(&cornerVerts[0], pos_) > dtSqr(kMinTargetDist))
            break;
        --n;
        if (n) {
            std::memmove(cornerFlags, cornerFlags + 1, sizeof(unsigned char) * static_cast<size_t>(n));
            std::memmove(cornerPolys, cornerPolys + 1, sizeof(dtPolyRef) * static_cast<size_t>(n));
            std::memmove(cornerVerts, cornerVerts + 3, sizeof(float) * 3 * static_cast<size_t>(n));
        }
    }
    // Nothing after the first off-mesh connection is returned: of a plain corner, a connection and
    // the end, the first two remain.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
            n = i + 1;
            break;
        }
    return n;
}


// Gives the tile, vertices and level height of path_[0], read once per polygon. A hit does not ask
// the mesh again, so after a change to the mesh the corridor needs a reset or a new path. The
// pointer leads to the one shared entry, which the next polygon overwrites.
const Corridor::Stand* Corridor::stand(const dtNavMesh& nav) {
    const dtPolyRef ref = path_[0];
    if (ref && stand_.ref == ref) return &stand_;
    // The entry is marked empty before the lookup and given its ref only when complete, so a
    // failure never leaves a half-filled one that looks valid.
    stand_.ref = 0;
    if (!ref || dtStatusFailed(nav.getTileAndPolyByRef(ref, &stand_.tile, &stand_.poly))) return nullptr;
    const dtPoly& poly = *stand_.poly;
    stand_.nv = poly.vertCount;
    // Copied into one packed array, the form dtPointInPolygon takes.
    for (int i = 0; i < stand_.nv; ++i) dtVcopy(&stand_.verts[i * 3], &stand_.tile->verts[poly.verts[i] * 3]);
    stand_.level = levelHeight(*stand_.tile, poly, stand_.y);
    stand_.ref = ref;
    return &stand_;
}

// False when the portal cannot be had: no link from one to the other, or a polygon gone.
// `unusual` is set when the polygons are of a kind only Detour's own search handles.
bool Corridor::portal(const dtNavMesh& nav, int i, float* left, float* right, unsigned char& toType, bool& unusual) {
    const dtPolyRef from = path_[static_cast<size_t>(i)], to = path_[static_cast<size_t>(i + 1)];
    if (portals_.size() <= static_cast<size_t>(i)) portals_.resize(static_cast<size_t>(i) + 16);
    Portal& p = portals_[static_cast<size_t>(i)];
    // A slot belongs to a place in the path, so its polygons are checked too. When A B C loses A,
    // slot 0 still holds A-B and is filled again with B-C.
    if (p.from != from || p.to != to || !p.from) {
        const dtMeshTile *fromTile = nullptr, *toTile = nullptr;
        const dtPoly *fromPoly = nullptr, *toPoly = nullptr;
        // Stays 0 through every early return below, so a failed lookup is tried again next time.
        p.from = 0;
        if (dtStatusFailed(nav.getTileAndPolyByRef(from, &fromTile, &fromPoly))) return false;
        if (dtStatusFailed(nav.getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
        if (fromPoly->getType() != DT_POLYTYPE_GROUND || toPoly->getType() != DT_POLYTYPE_GROUND) {
            unusual = true;
            return false;
        }
        const dtLink* link = nullptr;
        for (unsigned int k = fromPoly->firstLink; k != DT_NULL_LINK; k = fromTile->links[k].next)
            if (fromTile->links[k].ref == to) {
                link = &fromTile->links[k];
                break;
            }
        if (!link) return false;
        const int v0 = fromPoly->verts[link->edge];
        // The last edge wraps round: in a polygon of 5 vertices, edge 4 joins vertices 4 and 0.
        const int v1 = fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)];
        dtVcopy(p.left, &fromTile->verts[v0 * 3]);
        dtVcopy(p.right, &fromTile->verts[v1 * 3]);
        // A portal on a tile's edge is only as wide as the link.
        if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
            const float s = 1.0f / 255.0f;
            const float tmin = link->bmin * s;
            const float tmax = link->bmax * s;
            dtVlerp(p.left, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], tmin);
            dtVlerp(p.right, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], tmax);
        }
        p.toType = toPoly->getType();
        p.from = from;
        p.to = to;
    }
    dtVcopy(left, p.left);
    dtVcopy(right, p.right);
    toType = p.toType;
    return true;
}

// The straightened path (the funnel over the portals), as Detour's search gives it with no
// options. False when the path is of a kind left to Detour's own search.
bool Corridor::straightPath(const dtNavMesh& nav, const dtNavMeshQuery& query, float* out, unsigned char* flags, dtPolyRef* refs,
                            int maxOut, int& n) {
    n = 0;
    // Returning true with no corners means there is no path to straighten; it does not send the
    // caller to Detour's search.
    if (!dtVisfinite(pos_) || !dtVisfinite(target_) || npath_ <= 0 || !path_[0] || maxOut <= 0) return true;
    if (!stand(nav)) return true;
    float start[3];
    if (posInside_) dtVcopy(start, pos_);
    else if (dtStatusFailed(query.closestPointOnPolyBoundary(path_[0], pos_, start))) return true;
    const dtPolyRef last = path_[static_cast<size_t>(npath_ - 1)];
    // The clamped end depends on the last polygon and the target. The target changes only in reset
    // and setCorridor, which clear endKnown_, so comparing the polygon is enough here.
    if (!endKnown_ || endRef_ != last) {
        endKnown_ = false;
        if (dtStatusFailed(query.closestPointOnPolyBoundary(last, target_, end_))) return true;
        endRef_ = last;
        endKnown_ = true;
    }
    // A working copy, because a path that breaks off replaces the end for this call only.
    float end[3];
    dtVcopy(end, end_);

    // Adds a corner; false once the corners are complete.
    auto append = [&](const float* pos, unsigned char f, dtPolyRef ref) {
        // A corner at the place of the previous one takes over its entry with the new flags and
        // polygon, so no two neighbouring corners coincide.
        if (n > 0 && dtVequal(&out[(n - 1) * 3], pos)) {
            flags[n - 1] = f;
            refs[n - 1] = ref;
            return true;
        }
        dtVcopy(&out[n * 3], pos);
        flags[n] = f;
        refs[n] = ref;
        ++n;
        return n < maxOut && f != DT_STRAIGHTPATH_END;
    };

    if (!append(start, DT_STRAIGHTPATH_START, path_[0])) return true;
    if (npath_ > 1) {
        // The funnel is a corner (apex) and the two sides seen from it. It starts closed, with
        // both sides on the apex; the dtVequal tests below let the first portal open it.
        float apex[3], portalLeft[3], portalRight[3];
        dtVcopy(apex, start);
        dtVcopy(portalLeft, apex);
        dtVcopy(portalRight, apex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftType = 0, rightType = 0;
        dtPolyRef leftRef = path_[0], rightRef = path_[0];
        // The last turn treats the end as a portal of no width. With 3 polygons, turns 0 and 1 are
        // portals and turn 2 is the end.
        for (int i = 0; i < npath_; ++i) {
            float left[3], right[3];
            unsigned char toType;
            if (i + 1 < npath_) {
                bool unusual = false;
                if (!portal(nav, i, left, right, toType, unusual)) {
                    if (unusual) return false;
                    // The path breaks off here: end on the polygon reached.
                    if (dtStatusFailed(query.closestPointOnPolyBoundary(path_[static_cast<size_t>(i)], target_, end)))
                        return true;
                    // No end flag: this is the nearest point on the last polygon reached, not the
                    // target's end of the path.
                    append(end, 0, path_[static_cast<size_t>(i)]);
                    return true;
                }
                // Starting right on the first portal: go on to the next.
                if (i == 0) {
                    float t;
                    if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
                }
            } else {
                dtVcopy(left, end);
                dtVcopy(right, end);
                toType = DT_POLYTYPE_GROUND;
            }
            // 0 on the last turn. A side that carries it lies on the end point, so a corner made
            // from that side gets the end flag.
            const dtPolyRef next = i + 1 < npath_ ? path_[static_cast<size_t>(i + 1)] : 0;
            // The right side may only move inward. If it stays on its side of the left one, the
            // funnel narrows; if it crosses over, the path has to bend round the left point, which
            // becomes a corner and the new apex.
            if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
                if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightRef = next;
                    rightType = toType;
                    rightIndex = i;
                } else {
                    dtVcopy(apex, portalLeft);
                    apexIndex = leftIndex;
                    unsigned char f = 0;
                    if (!leftRef) f = DT_STRAIGHTPATH_END;
                    else if (leftType == DT_POLYTYPE_OFFMESH_CONNECTION) f = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                    if (!append(apex, f, leftRef)) return true;
                    dtVcopy(portalLeft, apex);
                    dtVcopy(portalRight, apex);
                    leftIndex = rightIndex = apexIndex;
                    // Scanning resumes just after the portal that gave the corner. If the left
                    // side came from portal 2 and the crossing shows at 5, the next turn is 3, and
                    // portals 3 to 5 are looked at again from the new apex.
                    i = apexIndex;
                    continue;
                }
            }
            // The mirror of the right side, with the signs turned round. It is reached only when
            // the right side made no corner on this turn.
            if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
                if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftRef = next;
                    leftType = toType;
                    leftIndex = i;
                } else {
                    dtVcopy(apex, portalRight);
                    apexIndex = rightIndex;
                    unsigned char f = 0;
                    if (!rightRef) f = DT_STRAIGHTPATH_END;
                    else if (rightType == DT_POLYTYPE_OFFMESH_CONNECTION) f = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                    if (!append(apex, f, rightRef)) return true;
                    dtVcopy(portalLeft, apex);
                    dtVcopy(portalRight, apex);
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // If the last corner already lies on the end, append turns that one into the end rather than
    // adding another.
    append(end, DT_STRAIGHTPATH_END, 0);
    return true;
}

}  // namespace fp::nav
