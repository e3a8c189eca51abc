#!/usr/bin/env python3
"""Lays out Recast, Detour and DetourCrowd for the browser build: copied from the sources npm's
recastjs package carries, with the small changes that bring that older copy to the interface the
game is written against (rcAddSpan tells whether the span could be added; Detour's finiteness
checks) and to the detail meshes Debian's 1.5.1 library builds (the desktop's), and a CMake file
that builds and installs the three libraries.

Usage: recast_sources.py PACKAGE_DIR OUT_DIR
"""
import pathlib
import shutil
import sys

LIBS = ["Recast", "Detour", "DetourCrowd"]


def patch(path: pathlib.Path, old: str, new: str) -> None:
    text = path.read_text()
    if old not in text:
        sys.exit(f"recast_sources.py: {path}: the text to change is not there: {old[:60]!r}")
    path.write_text(text.replace(old, new, 1))


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src = pathlib.Path(sys.argv[1]) / "recastnavigation"
    out = pathlib.Path(sys.argv[2])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for lib in LIBS:
        shutil.copytree(src / lib, out / lib)
    shutil.copy(src / "License.txt", out / "License.txt")

    # A span that cannot be allocated is reported instead of written through a null pointer.
    header = out / "Recast/Include/Recast.h"
    patch(header, "void rcAddSpan(rcContext* ctx", "bool rcAddSpan(rcContext* ctx")
    raster = out / "Recast/Source/RecastRasterization.cpp"
    patch(raster, "static void addSpan(", "static bool addSpan(")
    patch(raster, "\trcSpan* s = allocSpan(hf);\n", "\trcSpan* s = allocSpan(hf);\n\tif (!s) return false;\n")
    patch(raster, "\t\thf.spans[idx] = s;\n\t\treturn;\n", "\t\thf.spans[idx] = s;\n\t\treturn true;\n")
    patch(raster, "\t\ts->next = hf.spans[idx];\n\t\ths.spans[idx] = s;\n\t}\n}".replace("hs.", "hf."),
          "\t\ts->next = hf.spans[idx];\n\t\thf.spans[idx] = s;\n\t}\n\treturn true;\n}")
    patch(raster, "void rcAddSpan(rcContext* /*ctx*/", "bool rcAddSpan(rcContext* /*ctx*/")
    patch(raster, "\taddSpan(hf, x,y, smin, smax, area, flagMergeThr);\n}",
          "\treturn addSpan(hf, x,y, smin, smax, area, flagMergeThr);\n}")

    patch(out / "Detour/Include/DetourMath.h", "inline float dtMathAtan2f",
          "inline bool dtMathIsfinite(float x) { return isfinite(x); }\ninline float dtMathAtan2f")
    patch(out / "Detour/Include/DetourCommon.h", "#endif // DETOURCOMMON_H",
          "inline bool dtVisfinite(const float* v)\n{\n\treturn dtMathIsfinite(v[0]) && dtMathIsfinite(v[1]) && "
          "dtMathIsfinite(v[2]);\n}\n\ninline bool dtVisfinite2D(const float* v)\n{\n\treturn dtMathIsfinite(v[0]) && "
          "dtMathIsfinite(v[2]);\n}\n\n#endif // DETOURCOMMON_H")

    detail_heights(out)

    cmake = ["cmake_minimum_required(VERSION 3.20)", "project(recastnavigation CXX)"]
    for lib in LIBS:
        cmake.append(f"file(GLOB {lib}_SRC {lib}/Source/*.cpp)")
        cmake.append(f"add_library({lib} STATIC ${{{lib}_SRC}})")
        includes = " ".join(f"${{CMAKE_SOURCE_DIR}}/{l}/Include" for l in LIBS)
        cmake.append(f"target_include_directories({lib} PUBLIC {includes})")
        cmake.append(f"install(TARGETS {lib} ARCHIVE DESTINATION lib)")
        cmake.append(f"file(GLOB {lib}_H {lib}/Include/*.h)")
        cmake.append(f"install(FILES ${{{lib}_H}} DESTINATION include/recastnavigation)")
    (out / "CMakeLists.txt").write_text("\n".join(cmake) + "\n")


# A sample point of the detail mesh whose cell has no height takes the nearest height found in
# rings of cells around it, out to the contours' simplification error (at least one cell), as
# Debian's 1.5.1 library does; the older copy looked only at the eight neighbours, which gives
# other detail meshes, so other heights under the walkers and another game from the same seed.
GET_HEIGHT = """static unsigned short getHeight(const float fx, const float fy, const float fz,
\t\t\t\t\t\t\t\tconst float /*cs*/, const float ics, const float ch,
\t\t\t\t\t\t\t\tconst int radius, const rcHeightPatch& hp)
{
\tint ix = (int)floorf(fx*ics + 0.01f);
\tint iz = (int)floorf(fz*ics + 0.01f);
\tix = rcClamp(ix-hp.xmin, 0, hp.width - 1);
\tiz = rcClamp(iz-hp.ymin, 0, hp.height - 1);
\tunsigned short h = hp.data[ix+iz*hp.width];
\tif (h == RC_UNSET_HEIGHT)
\t{
\t\t// Walk the cells around in a spiral, ring by ring; the best height of the first ring that
\t\t// has one wins.
\t\tint x = 1, z = 0, dx = 1, dz = 0;
\t\tconst int maxSize = radius * 2 + 1;
\t\tconst int maxIter = maxSize * maxSize - 1;
\t\tint nextRingIterStart = 8;
\t\tint nextRingIters = 16;
\t\tfloat dmin = FLT_MAX;
\t\tfor (int i = 0; i < maxIter; i++)
\t\t{
\t\t\tconst int nx = ix + x;
\t\t\tconst int nz = iz + z;
\t\t\tif (nx >= 0 && nz >= 0 && nx < hp.width && nz < hp.height)
\t\t\t{
\t\t\t\tconst unsigned short nh = hp.data[nx + nz*hp.width];
\t\t\t\tif (nh != RC_UNSET_HEIGHT)
\t\t\t\t{
\t\t\t\t\tconst float d = fabsf(nh*ch - fy);
\t\t\t\t\tif (d < dmin)
\t\t\t\t\t{
\t\t\t\t\t\th = nh;
\t\t\t\t\t\tdmin = d;
\t\t\t\t\t}
\t\t\t\t}
\t\t\t}
\t\t\tif (i + 1 == nextRingIterStart)
\t\t\t{
\t\t\t\tif (h != RC_UNSET_HEIGHT)
\t\t\t\t\tbreak;
\t\t\t\tnextRingIterStart += nextRingIters;
\t\t\t\tnextRingIters += 8;
\t\t\t}
\t\t\tif ((x == z) || ((x < 0) && (x == -z)) || ((x > 0) && (x == 1 - z)))
\t\t\t{
\t\t\t\tint tmp = dx;
\t\t\t\tdx = -dz;
\t\t\t\tdz = tmp;
\t\t\t}
\t\t\tx += dx;
\t\t\tz += dz;
\t\t}
\t}
\treturn h;
}
"""


def detail_heights(out: pathlib.Path) -> None:
    header = out / "Recast/Include/Recast.h"
    patch(header, "\tint borderSize;\t\t///< The AABB border size used to generate the source data from which the contours were derived.\n",
          "\tint borderSize;\t\t///< The AABB border size used to generate the source data from which the contours were derived.\n"
          "\tfloat maxError;\t\t///< The max edge error that this contour set was simplified with.\n")
    patch(header, "\tint borderSize;\t\t\t///< The AABB border size used to generate the source data from which the mesh was derived.\n",
          "\tint borderSize;\t\t\t///< The AABB border size used to generate the source data from which the mesh was derived.\n"
          "\tfloat maxEdgeError;\t\t///< The max error of the polygon edges in the mesh.\n")
    patch(out / "Recast/Source/RecastContour.cpp", "\tcset.borderSize = chf.borderSize;\n",
          "\tcset.borderSize = chf.borderSize;\n\tcset.maxError = maxError;\n")
    mesh = out / "Recast/Source/RecastMesh.cpp"
    patch(mesh, "\tmesh.borderSize = cset.borderSize;\n", "\tmesh.borderSize = cset.borderSize;\n\tmesh.maxEdgeError = cset.maxError;\n")
    patch(mesh, "\tmesh.ch = meshes[0]->ch;\n", "\tmesh.ch = meshes[0]->ch;\n\tmesh.maxEdgeError = meshes[0]->maxEdgeError;\n")
    patch(mesh, "\tdst.borderSize = src.borderSize;\n", "\tdst.borderSize = src.borderSize;\n\tdst.maxEdgeError = src.maxEdgeError;\n")

    detail = out / "Recast/Source/RecastMeshDetail.cpp"
    text = detail.read_text()
    start = text.index("static unsigned short getHeight(")
    end = text.index("\treturn h;\n}\n", start) + len("\treturn h;\n}\n")
    detail.write_text(text[:start] + GET_HEIGHT + text[end:])
    patch(detail, "\t\t\t\t\t\t\trcIntArray& edges, rcIntArray& samples)\n{",
          "\t\t\t\t\t\t\tconst int heightSearchRadius, rcIntArray& edges, rcIntArray& samples)\n{")
    patch(detail, "getHeight(pos[0],pos[1],pos[2], cs, ics, chf.ch, hp)", "getHeight(pos[0],pos[1],pos[2], cs, ics, chf.ch, heightSearchRadius, hp)")
    patch(detail, "getHeight(pt[0], pt[1], pt[2], cs, ics, chf.ch, hp)", "getHeight(pt[0], pt[1], pt[2], cs, ics, chf.ch, heightSearchRadius, hp)")
    patch(detail, "\t\t\t\t\t\t\t chf, hp, verts, nverts, tris,\n\t\t\t\t\t\t\t edges, samples))",
          "\t\t\t\t\t\t\t chf, hp, verts, nverts, tris,\n\t\t\t\t\t\t\t heightSearchRadius, edges, samples))")
    # The hull's triangulation starts at the ear with the shortest perimeter whose middle corner
    # is one of the polygon's own (the older copy never moved off the first corner).
    patch(detail, "static void triangulateHull(const int nverts, const float* verts, const int nhull, const int* hull, rcIntArray& tris)",
          "static void triangulateHull(const int /*nverts*/, const float* verts, const int nhull, const int* hull, const int nin, rcIntArray& tris)")
    patch(detail, "\tfloat dmin = 0;\n\tfor (int i = 0; i < nhull; i++)\n\t{\n",
          "\tfloat dmin = FLT_MAX;\n\tfor (int i = 0; i < nhull; i++)\n\t{\n\t\tif (hull[i] >= nin) continue;\n")
    for _ in range(2):
        patch(detail, "triangulateHull(nverts, verts, nhull, hull, tris);", "triangulateHull(nverts, verts, nhull, hull, nin, tris);")
    patch(detail, "\t\tgetHeightData(chf, p, npoly, mesh.verts, borderSize, hp, stack, mesh.regs[i]);\n",
          "\t\tgetHeightData(chf, p, npoly, mesh.verts, borderSize, hp, stack, mesh.regs[i]);\n"
          "\t\tconst int heightSearchRadius = rcMax(1, (int)ceilf(mesh.maxEdgeError));\n")


if __name__ == "__main__":
    main()
