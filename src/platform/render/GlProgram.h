#pragma once

#include <string>

#include "platform/render/Gl.h"

namespace torvane::platform::render {

// A linked program from its two stages' sources; 0 with the compiler's or linker's complaint
// logged under the shader's name.
GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);

}  // namespace torvane::platform::render
