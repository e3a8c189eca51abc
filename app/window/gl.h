#pragma once
// The GL entry points: OpenGL 3.3 core on the desktop (libGL exports them), OpenGL ES 3 in a
// browser (WebGL 2). The shaders stay within what both accept; only their version line differs.
#define GLFW_INCLUDE_NONE
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define FP_GLSL_VERSION "#version 300 es\n"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#define FP_GLSL_VERSION "#version 330 core\n"
#endif
