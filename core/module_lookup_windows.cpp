#include <windows.h>

#include "core/link_table.h"
#include "core/module_lookup.h"

namespace pw {

namespace {

constexpr const wchar_t* kSourceFileName = L"Prismwell_Source.dll";

}  // namespace

std::optional<SourceModuleRef> referenceSourceModule() {
    // No flags: the loader takes a reference on a module already loaded under
    // this file name and never loads one.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(0, kSourceFileName, &module) || module == nullptr) return std::nullopt;
    // FARPROC is a stand-in for any function type; the export is GetLinkTableFunc.
    auto getLinkTable =
        reinterpret_cast<GetLinkTableFunc>(reinterpret_cast<void*>(GetProcAddress(module, kLinkExportName)));
    if (getLinkTable == nullptr) {
        FreeLibrary(module);
        return std::nullopt;
    }
    return SourceModuleRef{module, getLinkTable};
}

void dropSourceModule(const SourceModuleRef& ref) {
    if (ref.module != nullptr) FreeLibrary(static_cast<HMODULE>(ref.module));
}

}  // namespace pw
