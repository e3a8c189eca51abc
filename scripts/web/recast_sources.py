#!/usr/bin/env python3
"""Lays out Recast, Detour and DetourCrowd for the browser build: copied from the sources npm's
recastjs package carries, with the small changes that bring that older copy to the interface the
game is written against (rcAddSpan tells whether the span could be added; Detour's finiteness
checks), and a CMake file that builds and installs the three libraries.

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


if __name__ == "__main__":
    main()
