#pragma once

// The OpenGL 3.3 core entry points. The programs link the vendor-neutral GL library, whose
// dispatch reaches whatever context is current (EGL offscreen or the SDL window), so the
// functions are called directly rather than looked up one by one.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
