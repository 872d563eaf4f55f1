#include "core/program_cache.h"

#include <GL/glew.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/context_key.h"
#include "core/shader_program.h"
#include "core/shader_variant.h"

namespace pw {

namespace {

// Module-wide: each plug-in module links its own copy of this file.
std::mutex cacheMutex;
std::vector<std::unique_ptr<ProgramCache>> records;

ProgramCache& recordForCurrentContext() {
    const void* context = currentContextKey();
    for (auto& r : records)
        if (r->context == context) return *r;
    records.push_back(std::make_unique<ProgramCache>());
    records.back()->context = context;
    return *records.back();
}

}  // namespace

bool acquirePrograms(ProgramBinding& binding, int32_t firstSlot, const char* fragmentSource, int32_t variantCount,
                     const char* const* preambles) {
    const int32_t n = std::max(variantCount, 1);
    if (firstSlot < 0 || firstSlot + n > kProgramSlots) return false;

    std::lock_guard<std::mutex> lock(cacheMutex);
    ProgramCache& record = recordForCurrentContext();
    bool complete = true;
    for (int32_t i = 0; i < n; ++i) {
        GlProgram& slot = record.programs[firstSlot + i];
        if (slot && glIsProgram(slot.get()) == GL_TRUE) continue;
        // A name deleted behind the cache's back is no longer its to delete.
        slot.abandon();
        const std::string source = variantSource(fragmentSource, preambles != nullptr ? preambles[i] : nullptr);
        slot = buildProgram(kVertexShader, source.c_str());
        complete = complete && slot;
    }
    ++record.useCount;
    binding.programCache = &record;
    binding.firstSlot = firstSlot;
    binding.variantCount = n;
    return complete;
}

uint32_t variantProgram(const ProgramBinding& binding, int32_t variant) {
    if (binding.programCache == nullptr || variant < 0 || variant >= binding.variantCount) return 0;
    return binding.programCache->programs[binding.firstSlot + variant].get();
}

void releasePrograms(ProgramBinding& binding) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    ProgramCache* record = binding.programCache;
    if (record == nullptr) return;
    if (--record->useCount <= 0) {
        for (GlProgram& program : record->programs) program.reset();
        records.erase(std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == record; }));
    }
    binding.programCache = nullptr;
}

size_t programCacheRecordCount() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    return records.size();
}

}  // namespace pw
