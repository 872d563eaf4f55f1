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

SpecialisedProgram* findSpecialised(ProgramCache& record, uint64_t key) {
    for (auto& p : record.specialised)
        if (p->key == key) return p.get();
    return nullptr;
}

// Deletes an entry's program, built or being built, on the current context.
void deletePrograms(SpecialisedProgram& p) {
    p.build.program.reset();
    p.program.reset();
}

// A new entry, in place of the least recently used one nobody asks for once the record is full.
SpecialisedProgram* newSpecialised(ProgramCache& record) {
    if (record.specialised.size() >= static_cast<size_t>(kSpecialisedPrograms)) {
        std::unique_ptr<SpecialisedProgram>* oldest = nullptr;
        for (auto& p : record.specialised)
            if (p->users == 0 && (oldest == nullptr || p->lastUse < (*oldest)->lastUse)) oldest = &p;
        if (oldest != nullptr) {
            deletePrograms(**oldest);
            *oldest = std::make_unique<SpecialisedProgram>();
            return oldest->get();
        }
    }
    return record.specialised.emplace_back(std::make_unique<SpecialisedProgram>()).get();
}

void finishSpecialised(SpecialisedProgram& p, const ProgramRecipe& recipe) {
    p.program = finishProgramBuild(p.build);
    if (!p.program) {
        p.state = SpecialisedProgram::State::Failed;  // the variant draws; no second try for this key
        return;
    }
    p.uniforms = recipe.lookup(p.program.get());
    p.state = SpecialisedProgram::State::Ready;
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
    if (binding.specialised != nullptr) --binding.specialised->users;
    binding.specialised = nullptr;
    if (--record->useCount <= 0) {
        for (GlProgram& program : record->programs) program.reset();
        for (auto& p : record->specialised) deletePrograms(*p);
        records.erase(std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == record; }));
    }
    binding.programCache = nullptr;
}

const SpecialisedProgram* specialisedProgram(ProgramBinding& binding, uint64_t key, const ProgramRecipe& recipe) {
    using State = SpecialisedProgram::State;
    ProgramCache* record = binding.programCache;
    if (record == nullptr || binding.genericOnly) return nullptr;
    SpecialisedProgram* held = binding.specialised;
    // A steady frame: its program is ready, and only this context touches it.
    if (held != nullptr && held->key == key && held->state == State::Ready) {
        held->lastUse = ++record->useClock;
        return held;
    }

    std::lock_guard<std::mutex> lock(cacheMutex);
    if (held == nullptr || held->key != key) {
        if (held != nullptr) --held->users;
        held = findSpecialised(*record, key);
        if (held == nullptr) {
            held = newSpecialised(*record);
            const std::string source = variantSource(recipe.fragmentSource, recipe.preamble(key).c_str());
            held->key = key;
            held->build = startProgramBuild(kVertexShader, source.c_str());
        }
        ++held->users;
        binding.specialised = held;
    }
    held->lastUse = ++record->useClock;
    // An offline host waits, so the program that draws never depends on compile timing.
    if (held->state == State::Building && (binding.waitForBuilds || programBuildDone(held->build)))
        finishSpecialised(*held, recipe);
    return held->state == State::Ready ? held : nullptr;
}

size_t programCacheRecordCount() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    return records.size();
}

}  // namespace pw
