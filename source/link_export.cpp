#include "core/link_table.h"

namespace {

// Zero-initialised before any code runs; lives as long as the process keeps
// this module, which a following effect's reference makes for good.
pw::LinkTable linkTable;

}  // namespace

FFGL_EXPORT pw::LinkTable* PW_GetLinkTable() {
    // Followers compare the header before they touch a slot; it goes in once.
    [[maybe_unused]] static const bool headerWritten = (pw::writeLinkHeader(linkTable), true);
    return &linkTable;
}
