/*
 * Builds the context step by step: extension check, display, API, config, context, then making it
 * current. A step that fails writes its reason and returns null, and once the object exists its
 * destructor undoes whatever was made by then.
 */
#include "platform/render/OffscreenContext.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace torvane::platform::render {

namespace {

// eglGetError also resets the stored code, so call this right after the failing call, before any
// other EGL call replaces it.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
    // Asked without a display, this lists what EGL itself offers, which must be known before a
    // platform display can be requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless): Mesa's EGL is needed";
        return nullptr;
    }
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = EglError("eglInitialize on the surfaceless platform");
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> result(new OffscreenContext());
    result->_display = display;
    // eglCreateContext makes a context for the API bound on this thread, which is OpenGL ES unless
    // changed, so this comes first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglError("eglBindAPI(OpenGL)");
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Finding no config isn't fatal: the count stays 0 and the context is asked for without one.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount)) configCount = 0;
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = EglError("eglCreateContext(OpenGL 3.3 core)");
        return nullptr;
    }
    // Stored before MakeCurrent, which reads it, and so that the destructor frees the context if
    // that call fails.
    result->_context = context;
    if (!result->MakeCurrent()) {
        error = EglError("eglMakeCurrent without a surface");
        return nullptr;
    }
    return result;
}

OffscreenContext::~OffscreenContext() {
    if (!_display) return;
    // Unbound first, because EGL puts off destroying a context while it is still current on a
    // thread.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_context) eglDestroyContext(_display, _context);
    // The display is left initialised: Mesa shares it across the process, and terminating it
    // under a second context would pull that one's resources away.
}

bool OffscreenContext::MakeCurrent() { return eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE; }

}  // namespace torvane::platform::render
