// The programs of this module on one GL context, in one table per context:
// the generic program, a pinned entry that every instance can draw with, and
// programs specialised for a key, built on demand and shared by every
// instance that asks for the same key. Acquisition, release and every build
// run under the module's mutex. A frame whose program is ready takes no lock
// (see frameProgram). The table owns its programs: only the last release on
// it deletes them, and a table still held when the module unloads deletes
// nothing (no GL then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gl_object.h"
#include "core/program_binding.h"
#include "core/program_key.h"
#include "core/shader_program.h"
#include "core/thread_seam.h"

namespace pw {

// Specialised programs a table keeps: when it holds this many, the least
// recently used one that no instance asks for makes room for a new one. Only
// while more instances draw with different programs at once does it hold more.
constexpr int32_t kSpecialisedPrograms = 16;

// Uniform locations of one program, as a plug-in class lays them out.
struct ProgramUniforms {
    virtual ~ProgramUniforms() = default;
};

// How a plug-in class makes the program for a key (kGenericProgramKey: the generic one).
struct ProgramRecipe {
    const char* fragmentSource;
    // The #define lines the key puts after the version line.
    std::string (*preamble)(uint64_t key);
    // A short text naming the program, for the log.
    std::string (*describe)(uint64_t key);
    std::unique_ptr<const ProgramUniforms> (*lookup)(uint32_t program);
};

struct TableProgram {
    enum class State : uint8_t { Building, Ready, Failed };
    uint64_t key = 0;
    State state = State::Building;
    int32_t users = 0;     // instances whose latest frame asked for it
    uint64_t lastUse = 0;  // the table's use clock then
    ProgramBuild build;    // while Building
    GlProgram program;     // once Ready
    std::unique_ptr<const ProgramUniforms> uniforms;
    int32_t activeUniforms = -1;  // the generic program's, once built: part of what identifies it
};

struct ProgramTable {
    const void* context = nullptr;
    int32_t useCount = 0;
    std::vector<std::unique_ptr<TableProgram>> entries;  // the generic one first; entries never move
    uint64_t useClock = 0;
};

// This module's seam on acquirePrograms: Waiting while another thread holds
// the tables, Working before a generic program is built.
extern ThreadSeam programTableSeam;

// Takes a reference on the current context's table and builds the generic
// program when it is missing. True when the generic program is ready.
bool acquirePrograms(ProgramBinding& binding, const ProgramRecipe& recipe);
// The generic program, or null before a successful acquirePrograms.
const TableProgram* genericProgram(const ProgramBinding& binding);
// Drops the reference; the last one on a table deletes its programs. A
// binding without a reference (never acquired, or released already) is left
// as it is, so a second release changes nothing.
void releasePrograms(ProgramBinding& binding);

// The program a frame with `key` draws with: the specialised one once it is
// ready, else the generic one (while it builds, after its build failed, or
// when the binding draws with the generic program only); null without
// either. Starts at most one build per call. The key's own context is
// current and the binding holds a reference.
const TableProgram* frameProgram(ProgramBinding& binding, uint64_t key, const ProgramRecipe& recipe);

// Number of live tables in this module (one per context in use).
size_t programTableCount();

}  // namespace pw
