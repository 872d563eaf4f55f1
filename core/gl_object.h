// Owning handles for the GL names the plug-ins make: one program, vertex
// array or buffer each. Move-only; reset() deletes the name on the current
// context, which must be the one it was made on.
//
// The destructor calls no GL. It can run with no context current or another
// one (an instance deleted without its GL tear-down, a module's statics at
// unload), and deleting there would hit the wrong objects or none; a name
// still held then stays with its context, which frees it when it goes.
#pragma once

#include <cstdint>

namespace pw {

enum class GlKind { kProgram, kVertexArray, kBuffer };

// Deletes one name of the kind on the current context.
void deleteGlName(GlKind kind, uint32_t name);

template <GlKind Kind>
class GlObject {
public:
    GlObject() = default;
    // Takes over a name made elsewhere; 0 is empty.
    explicit GlObject(uint32_t name) : name_(name) {}
    GlObject(GlObject&& other) noexcept : name_(other.abandon()) {}
    // Deletes the name held before, as reset() does.
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = other.abandon();
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() = default;

    uint32_t get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    // Deletes the name and leaves the handle empty; on an empty one, nothing.
    void reset() {
        if (name_ != 0) deleteGlName(Kind, name_);
        name_ = 0;
    }
    // Gives the name up undeleted and leaves the handle empty.
    uint32_t abandon() {
        const uint32_t name = name_;
        name_ = 0;
        return name;
    }

private:
    uint32_t name_ = 0;
};

using GlProgram = GlObject<GlKind::kProgram>;
using GlVertexArray = GlObject<GlKind::kVertexArray>;
using GlBuffer = GlObject<GlKind::kBuffer>;

// New names on the current context; empty when GL hands out none.
GlVertexArray newVertexArray();
GlBuffer newBuffer();

}  // namespace pw
