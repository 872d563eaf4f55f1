#pragma once

#include <cstdint>

namespace pw {

struct ProgramCache;
struct SpecialisedProgram;

// The programs an instance uses: the variants in slots firstSlot ..
// firstSlot + variantCount - 1 of the cache record it holds a reference on,
// and the specialised program its latest frame asked for. Those references
// count once each, so a binding is never copied.
struct ProgramBinding {
    ProgramBinding() = default;
    ProgramBinding(const ProgramBinding&) = delete;
    ProgramBinding& operator=(const ProgramBinding&) = delete;

    ProgramCache* programCache = nullptr;
    int32_t firstSlot = 0;
    int32_t variantCount = 1;
    SpecialisedProgram* specialised = nullptr;
    bool genericOnly = false;    // draw with the variants alone (PRISMWELL_GENERIC_PROGRAMS)
    bool waitForBuilds = false;  // finish a pending build before drawing (PRISMWELL_HOST_CLOCK)
};

}  // namespace pw
