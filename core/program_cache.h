// Programs shared by every instance of this module that renders on the same
// GL context: one record per context with eight slots for the plug-ins'
// program variants, a table of specialised programs and a use count.
// Acquisition, release and every build run under the module's mutex;
// variantProgram and a frame that finds its specialised program ready take
// no lock, since a record only changes on its own context. The record owns
// its programs; only the last release on the context deletes them, and a
// record still held when the module unloads deletes nothing (no GL then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gl_object.h"
#include "core/program_binding.h"
#include "core/shader_program.h"

namespace pw {

constexpr int32_t kProgramSlots = 8;
// Specialised programs a record keeps: when it holds this many, the least
// recently used one that no instance asks for makes room for a new one. Only
// while more instances draw with different programs at once does it hold more.
constexpr int32_t kSpecialisedPrograms = 16;

// Uniform locations of one program, as a plug-in class lays them out.
struct ProgramUniforms {
    virtual ~ProgramUniforms() = default;
};

// How a plug-in class makes the specialised program for a key.
struct ProgramRecipe {
    const char* fragmentSource;
    // The #define lines the key puts after the version line.
    std::string (*preamble)(uint64_t key);
    std::unique_ptr<const ProgramUniforms> (*lookup)(uint32_t program);
};

struct SpecialisedProgram {
    enum class State : uint8_t { Building, Ready, Failed };
    uint64_t key = 0;
    State state = State::Building;
    int32_t users = 0;     // instances whose latest frame asked for it
    uint64_t lastUse = 0;  // the record's use clock then
    ProgramBuild build;    // while Building
    GlProgram program;     // once Ready
    std::unique_ptr<const ProgramUniforms> uniforms;
};

struct ProgramCache {
    const void* context = nullptr;
    int32_t useCount = 0;
    GlProgram programs[kProgramSlots];
    std::vector<std::unique_ptr<SpecialisedProgram>> specialised;  // entries never move
    uint64_t useClock = 0;
};

// Takes a reference on the current context's record (unless the slot range is
// invalid) and builds every variant that is missing. True when all are built.
bool acquirePrograms(ProgramBinding& binding, int32_t firstSlot, const char* fragmentSource, int32_t variantCount,
                     const char* const* preambles);
uint32_t variantProgram(const ProgramBinding& binding, int32_t variant);
// Drops the reference; the last one on a context deletes its programs. A
// binding without a reference (never acquired, or released already) is left
// as it is, so a second release changes nothing.
void releasePrograms(ProgramBinding& binding);

// The specialised program for `key`, ready to draw with, or null while it is
// being built, when its build failed or the binding draws with its variants
// only: the frame then draws with a variant.
// Starts at most one build per call. The key's own context is current.
const SpecialisedProgram* specialisedProgram(ProgramBinding& binding, uint64_t key, const ProgramRecipe& recipe);

// Number of live records in this module (one per context in use).
size_t programCacheRecordCount();

}  // namespace pw
