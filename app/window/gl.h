#pragma once
// OpenGL 3.3 core entry points (libGL exports them); the shaders stay within what OpenGL ES 3
// and WebGL 2 accept as well.
#define GL_GLEXT_PROTOTYPES 1
#define GLFW_INCLUDE_NONE
#include <GL/glcorearb.h>
