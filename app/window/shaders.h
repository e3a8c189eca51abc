#pragma once
// The renderer's GL programs: the mesh shaders (plain surfaces, painted bands, water), lit per
// vertex by one sun, and one sprite program per sprite mode (see view/sprite.h). GLSL 3.30 core
// on the desktop; the bodies are also valid GLSL ES 3.00 for the browser's WebGL 2.
#include <string>

#include "app/window/gl.h"

namespace fp::shader {

// The mesh programs, each for the surfaces it draws (see programOf in renderer.cpp).
enum MeshKind { kPlain = 0, kPainted = 1, kWater = 2 };
constexpr int kMeshKinds = 3;
constexpr int kSpriteModes = 10;

// A program on its way: its shaders compiled and the program linked without waiting for the
// driver's answer, so that a driver working apart from the caller (a browser's graphics process)
// compiles them all while the caller goes on. finishProgram waits for the answer.
struct PendingProgram {
    GLuint program = 0, vertex = 0, fragment = 0;
};
PendingProgram startMeshProgram(MeshKind kind);
PendingProgram startSpriteProgram(int mode);
// The linked program, or 0 with `error` set to what the driver said (the program deleted).
GLuint finishProgram(PendingProgram pending, std::string& error);

}  // namespace fp::shader
