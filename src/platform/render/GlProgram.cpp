/*
 * Builds a GL program in two steps: CompileStage turns one source into a shader object, and
 * LinkGlProgram joins two of them, then lets the shader objects go. The caller owns the returned
 * program and deletes it.
 */
#include "platform/render/GlProgram.h"

#include "platform/engine/Debug.h"

namespace torvane::platform::render {

namespace {

GLuint CompileStage(GLenum stage, const char* source, const std::string& name) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    // The buffer starts zeroed, so the text ends properly even if GL writes nothing; a longer log
    // is cut.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    engine::Debug::LogError("Shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name) {
    // Both stages compile before either result is tested, so one call logs the errors of both.
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
            engine::Debug::LogError("Shader " + name + " does not link: " + log);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // GL keeps an attached shader alive until its program is deleted, so this is right after a
    // link too. If only one stage compiled, it is freed here.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return program;
}

}  // namespace torvane::platform::render
