// Shader programs: compiled and linked from GLSL 3.30 core sources. A source that does not compile is a
// programming error in the front end; it is logged with the driver's message and the program is empty.
#pragma once

#include "engine/math/quat.h"
#include "frontend/gl_object.h"

namespace frontend {

/// `name` labels the log line. Attribute locations are fixed in the sources with layout qualifiers.
GlProgram BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

inline void SetUniform(GLint location, const engine::Mat4& m) {
    // engine::Mat4 is column-major (m[column][row]), as GL expects.
    glUniformMatrix4fv(location, 1, GL_FALSE, &m.m[0][0]);
}
inline void SetUniform(GLint location, engine::Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
inline void SetUniform(GLint location, engine::Color c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

}  // namespace frontend
