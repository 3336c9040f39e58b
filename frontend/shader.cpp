/*
 * Compiles the two stages, links them and returns the program, or an empty one once the driver's
 * message is logged. The shader objects do not outlast the BuildProgram call, whichever way it
 * ends.
 */
#include "frontend/shader.h"

#include <string>

#include "engine/util/log.h"

namespace frontend {
namespace {

GLuint Compile(const char* name, GLenum stage, const char* source) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer driver message is cut to fit, terminator included.
        char text[2048] = {};
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        engine::log::Error("Shader \"", name, "\" (", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                           ") does not compile: ", text);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked only after both stages have compiled, so errors in both are logged together; the one
    // that succeeded still has to be deleted.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return {};
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.id(), vs);
    glAttachShader(program.id(), fs);
    glLinkProgram(program.id());
    // An attached shader is only marked for deletion and goes with its program, so this can come
    // before the link result is known.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(program.id(), sizeof text, nullptr, text);
        engine::log::Error("Shader \"", name, "\" does not link: ", text);
        return {};
    }
    return program;
}

}  // namespace frontend
