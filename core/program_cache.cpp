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

// An entry whose programs were left behind with a context: no frame asks for it.
constexpr uint64_t kStaleProgramKey = kGenericProgramKey - 1;

// Module-wide: each plug-in module links its own copy of this file.
std::mutex tableMutex;
std::vector<std::unique_ptr<ProgramTable>> tables;

ProgramTable& tableForCurrentContext() {
    const void* context = currentContextKey();
    for (auto& t : tables)
        if (t->context == context) return *t;
    tables.push_back(std::make_unique<ProgramTable>());
    tables.back()->context = context;
    tables.back()->entries.push_back(std::make_unique<TableProgram>());
    tables.back()->entries.back()->key = kGenericProgramKey;
    return *tables.back();
}

std::string programSource(const ProgramRecipe& recipe, uint64_t key) {
    return variantSource(recipe.fragmentSource, recipe.preamble(key).c_str());
}

// Deletes an entry's program, built or being built, on the current context.
void deletePrograms(TableProgram& p) {
    p.build.program.reset();
    p.program.reset();
}

// The active uniforms of a program: with its name, what tells a table's
// generic program from whatever a context made later under the same name.
int32_t activeUniforms(const GlProgram& program) {
    GLint n = -1;
    if (glIsProgram(program.get()) == GL_TRUE) glGetProgramiv(program.get(), GL_ACTIVE_UNIFORMS, &n);
    return n;
}

// A table keyed by a context's address finds its generic program gone (or a
// program of another make under its name) when the context went away and a
// new one took its address while instances lived, or when the program was
// deleted behind its back. It cannot tell which of its names are still its
// own: every entry lets go of its names without deleting them, the
// specialised ones are never handed out again, and the generic one is built
// anew. A context that lives on keeps what it was left.
void forgetPrograms(ProgramTable& table) {
    for (auto& p : table.entries) {
        p->program.abandon();
        p->build.program.abandon();
        p->build.vertex = p->build.fragment = 0;
        p->uniforms.reset();
        if (p->key != kGenericProgramKey) {
            p->key = kStaleProgramKey;
            p->state = TableProgram::State::Failed;
        }
    }
}

void buildGeneric(TableProgram& generic, const ProgramRecipe& recipe) {
    const std::string source = programSource(recipe, kGenericProgramKey);
    generic.program = buildProgram(kVertexShader, source.c_str(), recipe.describe(kGenericProgramKey).c_str());
    generic.state = generic.program ? TableProgram::State::Ready : TableProgram::State::Failed;
    generic.uniforms = generic.program ? recipe.lookup(generic.program.get()) : nullptr;
    generic.activeUniforms = activeUniforms(generic.program);
}

TableProgram* findSpecialised(ProgramTable& table, uint64_t key) {
    for (auto& p : table.entries)
        if (p->key == key) return p.get();
    return nullptr;
}

// A new entry, in place of the least recently used one nobody asks for once the table is full.
TableProgram* newSpecialised(ProgramTable& table) {
    if (table.entries.size() - 1 >= static_cast<size_t>(kSpecialisedPrograms)) {
        std::unique_ptr<TableProgram>* oldest = nullptr;
        for (auto p = table.entries.begin() + 1; p != table.entries.end(); ++p)
            if ((*p)->users == 0 && (oldest == nullptr || (*p)->lastUse < (*oldest)->lastUse)) oldest = &*p;
        if (oldest != nullptr) {
            deletePrograms(**oldest);
            *oldest = std::make_unique<TableProgram>();
            return oldest->get();
        }
    }
    return table.entries.emplace_back(std::make_unique<TableProgram>()).get();
}

// Whether a specialised build the driver is still running waits for a later
// frame. An offline host waits instead, so the program that draws never
// depends on compile timing.
bool buildPending(const TableProgram& p, const ProgramBinding& binding) {
    return !binding.waitForBuilds && !programBuildDone(p.build);
}

void finishSpecialised(TableProgram& p, const ProgramRecipe& recipe) {
    p.program = finishProgramBuild(p.build, recipe.describe(p.key).c_str());
    if (!p.program) {
        p.state = TableProgram::State::Failed;  // the generic program draws; no second try for this key
        return;
    }
    p.uniforms = recipe.lookup(p.program.get());
    p.state = TableProgram::State::Ready;
}

}  // namespace

ThreadSeam programTableSeam;

bool acquirePrograms(ProgramBinding& binding, const ProgramRecipe& recipe) {
    const std::unique_lock<std::mutex> lock = lockAtSeam(tableMutex, programTableSeam);
    ProgramTable& table = tableForCurrentContext();
    TableProgram& generic = *table.entries.front();
    if (generic.state == TableProgram::State::Ready && activeUniforms(generic.program) != generic.activeUniforms)
        forgetPrograms(table);
    if (generic.state != TableProgram::State::Ready || !generic.program) {
        programTableSeam.at(ThreadSeam::Point::Working);
        buildGeneric(generic, recipe);
    }
    ++table.useCount;
    binding.table = &table;
    return generic.state == TableProgram::State::Ready;
}

const TableProgram* genericProgram(const ProgramBinding& binding) {
    if (binding.table == nullptr) return nullptr;
    const TableProgram* generic = binding.table->entries.front().get();
    return generic->state == TableProgram::State::Ready ? generic : nullptr;
}

void releasePrograms(ProgramBinding& binding) {
    std::lock_guard<std::mutex> lock(tableMutex);
    ProgramTable* table = binding.table;
    if (table == nullptr) return;
    if (binding.specialised != nullptr) --binding.specialised->users;
    binding.specialised = nullptr;
    if (--table->useCount <= 0) {
        for (auto& p : table->entries) deletePrograms(*p);
        tables.erase(std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.get() == table; }));
    }
    binding.table = nullptr;
}

const TableProgram* frameProgram(ProgramBinding& binding, uint64_t key, const ProgramRecipe& recipe) {
    using State = TableProgram::State;
    ProgramTable& table = *binding.table;
    const TableProgram* generic = genericProgram(binding);
    if (binding.genericOnly) return generic;
    TableProgram* held = binding.specialised;
    // A steady frame: its program is ready. The entry and the use clock are
    // read and written without the lock, which is sound only while one thread
    // at a time drives a context: hosts call a context's instances from the
    // thread it is current on, and only frames on this context touch them.
    if (held != nullptr && held->key == key && held->state == State::Ready) {
        held->lastUse = ++table.useClock;
        return held;
    }

    std::lock_guard<std::mutex> lock(tableMutex);
    if (held == nullptr || held->key != key) {
        if (held != nullptr) --held->users;
        held = findSpecialised(table, key);
        if (held == nullptr) {
            held = newSpecialised(table);
            const std::string source = programSource(recipe, key);
            held->key = key;
            held->build = startProgramBuild(kVertexShader, source.c_str());
        }
        ++held->users;
        binding.specialised = held;
    }
    held->lastUse = ++table.useClock;
    if (held->state == State::Building && !buildPending(*held, binding)) finishSpecialised(*held, recipe);
    return held->state == State::Ready ? held : generic;
}

size_t programTableCount() {
    std::lock_guard<std::mutex> lock(tableMutex);
    return tables.size();
}

}  // namespace pw
