#pragma once

#include <cstdint>

namespace pw {

struct ProgramCache;

// The program variants an instance uses: slots firstSlot .. firstSlot +
// variantCount - 1 of the cache record it holds a reference on. That
// reference counts once, so a binding is never copied.
struct ProgramBinding {
    ProgramBinding() = default;
    ProgramBinding(const ProgramBinding&) = delete;
    ProgramBinding& operator=(const ProgramBinding&) = delete;

    ProgramCache* programCache = nullptr;
    int32_t firstSlot = 0;
    int32_t variantCount = 1;
};

}  // namespace pw
