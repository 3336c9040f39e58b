/*
 * Creates and releases GL names behind move-only wrappers, uploads RGBA textures and refills
 * streaming buffers. The Make functions return wrappers whose destructors call the matching
 * release function, so a context must be current at both ends.
 */
#include "frontend/gl_object.h"

namespace frontend {

namespace gl_release {
void Buffer(GLuint id) { glDeleteBuffers(1, &id); }
void VertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void Texture(GLuint id) { glDeleteTextures(1, &id); }
void Framebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void Renderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
void Program(GLuint id) { glDeleteProgram(id); }
}  // namespace gl_release

GlBuffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}

GlVertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}

GlTexture MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}

GlTexture UploadRgbaTexture(int width, int height, const unsigned char* pixels) {
    GlTexture t = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, t.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL default minifying filter expects mipmaps; with only level 0 uploaded, the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void StreamBuffer::Upload(GLenum target, const void* data, size_t bytes) {
    // Created on first upload, so constructing a StreamBuffer needs no context.
    if (!buffer_) buffer_ = MakeBuffer();
    glBindBuffer(target, buffer_.id());
    // Reserves half as much again: a 1000-byte upload allocates 1500, and storage grows next only
    // beyond that. It never shrinks.
    if (bytes > capacity_) capacity_ = bytes + bytes / 2;
    // Orphaning: the driver hands out fresh storage instead of waiting for last frame's draws.
    glBufferData(target, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace frontend
