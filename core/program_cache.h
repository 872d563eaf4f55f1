// Programs shared by every instance of this module that renders on the same
// GL context: one record per context, eight program slots and a use count.
// Acquisition and release run under the module's mutex; variantProgram takes
// no lock, since a record's slots only change on its own context. The record
// owns its programs; only the last release on the context deletes them, and a
// record still held when the module unloads deletes nothing (no GL then).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gl_object.h"
#include "core/program_binding.h"

namespace pw {

constexpr int32_t kProgramSlots = 8;

struct ProgramCache {
    const void* context = nullptr;
    int32_t useCount = 0;
    GlProgram programs[kProgramSlots];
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

// Number of live records in this module (one per context in use).
size_t programCacheRecordCount();

}  // namespace pw
