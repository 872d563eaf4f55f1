// What a plug-in leaves behind on a GL context, seen from the host: the GL
// objects that exist there, found by name. A fresh context that shares
// nothing hands out names from 1, so scanning the first names finds every
// program, shader, vertex array and buffer made on it.
#pragma once

#include <ostream>
#include <set>

namespace pwtest {

struct GlObjects {
    int programs = 0;
    int shaders = 0;
    int vertexArrays = 0;
    int buffers = 0;

    bool operator==(const GlObjects& o) const {
        return programs == o.programs && shaders == o.shaders && vertexArrays == o.vertexArrays && buffers == o.buffers;
    }
    bool operator!=(const GlObjects& o) const { return !(*this == o); }
};

// Counts the objects on the current context.
GlObjects countGlObjects();

// The names of the programs on the current context, in order. A program built
// again has a new name.
std::set<unsigned> programNames();

std::ostream& operator<<(std::ostream& out, const GlObjects& objects);

}  // namespace pwtest
