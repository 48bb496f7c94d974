// EGL, mapped when an offscreen drawing context is first made.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/dynload/SharedLibrary.h"

namespace {
// A soname for dlopen, found through the loader's usual search; if it or a function in it is
// missing, Resolve ends the process with status 127.
constexpr const char* kEgl = "libEGL.so.1";
}  // namespace

// Each use below defines a function under EGL's own name, so code including egl.h calls it
// unchanged.
#define FORWARD(ret, name, params, args) TORVANE_FORWARD(kEgl, ret, name, params, args)

// The argument list must repeat the parameters in order, and the signature must match egl.h, since
// decltype(&name) gives the type the looked-up pointer is cast to.
FORWARD(EGLBoolean, eglBindAPI, (EGLenum a0), (a0))
FORWARD(EGLBoolean, eglChooseConfig, (EGLDisplay a0, const EGLint* a1, EGLConfig* a2, EGLint a3, EGLint* a4), (a0, a1, a2, a3, a4))
FORWARD(EGLBoolean, eglDestroyContext, (EGLDisplay a0, EGLContext a1), (a0, a1))
FORWARD(EGLBoolean, eglInitialize, (EGLDisplay a0, EGLint* a1, EGLint* a2), (a0, a1, a2))
FORWARD(EGLBoolean, eglMakeCurrent, (EGLDisplay a0, EGLSurface a1, EGLSurface a2, EGLContext a3), (a0, a1, a2, a3))
FORWARD(EGLContext, eglCreateContext, (EGLDisplay a0, EGLConfig a1, EGLContext a2, const EGLint* a3), (a0, a1, a2, a3))
FORWARD(EGLint, eglGetError, (), ())
FORWARD(__eglMustCastToProperFunctionPointerType, eglGetProcAddress, (const char* a0), (a0))
FORWARD(const char*, eglQueryString, (EGLDisplay a0, EGLint a1), (a0, a1))
