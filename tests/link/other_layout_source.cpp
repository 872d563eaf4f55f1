// A module that exports the link table symbol with a table of another version,
// as an incompatible build of the source would.
#include "core/link_table.h"

namespace {

pw::LinkTable table;

}  // namespace

FFGL_EXPORT pw::LinkTable* PW_GetLinkTable() {
    table.magic = pw::kLinkMagic;
    table.version = pw::kLinkVersion + 1;
    table.slotSize = sizeof(pw::LinkSlot);
    table.slotCount = pw::kLinkSlotCount;
    return &table;
}
