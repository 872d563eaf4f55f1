#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "core/link_table.h"
#include "core/module_lookup.h"

namespace pw {

namespace {

constexpr const char* kSourceFileName = "Prismwell_Source.so";

// The name the loader knows the object by, for the first loaded object whose
// file's base name is exactly the source's.
int matchSourceFile(dl_phdr_info* info, size_t, void* found) {
    const char* path = info->dlpi_name;
    if (path == nullptr || path[0] == '\0') return 0;
    const char* slash = std::strrchr(path, '/');
    const char* base = slash != nullptr ? slash + 1 : path;
    if (std::strcmp(base, kSourceFileName) != 0) return 0;
    *static_cast<std::string*>(found) = path;
    return 1;
}

}  // namespace

std::optional<SourceModuleRef> referenceSourceModule() {
    std::string path;
    dl_iterate_phdr(matchSourceFile, &path);
    if (path.empty()) return std::nullopt;
    // RTLD_NOLOAD takes a reference on the object already there and never loads one.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return std::nullopt;
    auto getLinkTable = reinterpret_cast<GetLinkTableFunc>(dlsym(module, kLinkExportName));
    if (getLinkTable == nullptr) {
        dlclose(module);
        return std::nullopt;
    }
    return SourceModuleRef{module, getLinkTable};
}

void dropSourceModule(const SourceModuleRef& ref) {
    if (ref.module != nullptr) dlclose(ref.module);
}

}  // namespace pw
