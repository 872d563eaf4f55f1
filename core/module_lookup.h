// Finds the source module among the modules the host has already loaded, by
// its file name alone: the effect never loads it. One small file per platform.
// Safe from any thread.
#pragma once

#include <optional>

namespace pw {

struct LinkTable;

using GetLinkTableFunc = LinkTable* (*)();

// A reference taken on the loaded source module and its link export.
struct SourceModuleRef {
    void* module = nullptr;
    GetLinkTableFunc getLinkTable = nullptr;
};

// The module loaded under the source's file name, with a reference taken on
// it, when it exports the link table; none (and no reference kept) otherwise.
std::optional<SourceModuleRef> referenceSourceModule();
// Drops the reference referenceSourceModule took.
void dropSourceModule(const SourceModuleRef& ref);

}  // namespace pw
