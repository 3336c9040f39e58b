// GL object names as move-only values (0 = none). The destructor releases the name, so an object must die
// while the context that made it is current: the Frontend destroys everything GL before its Window.
// Raw GLuint names are only read inside one call, through id().
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace frontend {

namespace gl_release {
void Buffer(GLuint id);
void VertexArray(GLuint id);
void Texture(GLuint id);
void Framebuffer(GLuint id);
void Renderbuffer(GLuint id);
void Program(GLuint id);
}  // namespace gl_release

template <void (*Release)(GLuint)>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint id) : id_(id) {}
    ~GlObject() { Reset(); }
    GlObject(GlObject&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_) Release(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

using GlBuffer = GlObject<&gl_release::Buffer>;
using GlVertexArray = GlObject<&gl_release::VertexArray>;
using GlTexture = GlObject<&gl_release::Texture>;
using GlFramebuffer = GlObject<&gl_release::Framebuffer>;
using GlRenderbuffer = GlObject<&gl_release::Renderbuffer>;
using GlProgram = GlObject<&gl_release::Program>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
GlTexture MakeTexture();

/// An RGBA8 texture of `pixels` (rows bottom-up, or top-down: the caller's uvs decide), linear filtering,
/// clamped edges.
GlTexture UploadRgbaTexture(int width, int height, const unsigned char* pixels);

/// A buffer refilled every frame: Upload orphans the old storage and grows as needed.
class StreamBuffer {
public:
    void Upload(GLenum target, const void* data, size_t bytes);
    GLuint id() const { return buffer_.id(); }

private:
    GlBuffer buffer_;
    size_t capacity_ = 0;
};

}  // namespace frontend
