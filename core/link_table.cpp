#include "core/link_table.h"

#include <cstring>

#include "core/module_lookup.h"
#include "core/monotonic_clock.h"

namespace pw {

namespace {

// Module-wide: each module that follows links keeps its own.
LinkLookup moduleLookup;

LinkSlot* slotAt(LinkTable* table, int32_t index) {
    // Unsigned, so negative indices fail as well.
    if (table == nullptr || static_cast<uint32_t>(index) >= static_cast<uint32_t>(kLinkSlotCount)) return nullptr;
    return &table->slots[index];
}

bool tryLock(LinkSlot& slot) {
    uint32_t expected = 0;
    return slot.lock.compare_exchange_strong(expected, 1, std::memory_order_seq_cst);
}

void unlock(LinkSlot& slot) {
    slot.lock.store(0, std::memory_order_release);
}

uint64_t ownerId(const void* owner) {
    return reinterpret_cast<uintptr_t>(owner);
}

constexpr uint32_t kHeader[4] = {kLinkMagic, kLinkVersion, sizeof(LinkSlot), kLinkSlotCount};

}  // namespace

void writeLinkHeader(LinkTable& table) {
    table.magic = kHeader[0];
    table.version = kHeader[1];
    table.slotSize = kHeader[2];
    table.slotCount = kHeader[3];
}

bool linkHeaderMatches(const LinkTable& table) {
    // Two 64-bit compares: a table of another layout differs in at least one.
    uint64_t want[2];
    uint64_t got[2];
    std::memcpy(want, kHeader, sizeof want);
    std::memcpy(got, static_cast<const void*>(&table), sizeof got);
    return got[0] == want[0] && got[1] == want[1];
}

void publishLink(LinkTable* table, int32_t index, const void* owner, const StyleSnapshot& snapshot, double now) {
    LinkSlot* slot = slotAt(table, index);
    if (slot == nullptr || !tryLock(*slot)) return;
    const uint64_t id = ownerId(owner);
    if (slot->owner == id || slot->owner == 0 || now - slot->publishTime >= kLinkTakeoverSeconds) {
        slot->owner = id;
        slot->publishTime = now;
        std::memcpy(&slot->snapshot, &snapshot, sizeof(StyleSnapshot));
        ++slot->sequence;
    }
    unlock(*slot);
}

void releaseLinks(LinkTable* table, const void* owner) {
    if (table == nullptr) return;
    const uint64_t id = ownerId(owner);
    for (LinkSlot& slot : table->slots) {
        for (int32_t attempt = 0; attempt < kLinkReleaseTries; ++attempt) {
            if (!tryLock(slot)) continue;
            if (slot.owner == id) slot.owner = 0;
            unlock(slot);
            break;
        }
    }
}

bool readLink(LinkTable* table, int32_t index, uint32_t& lastSequence, StyleSnapshot& snapshot, double& publishTime) {
    LinkSlot* slot = slotAt(table, index);
    if (slot == nullptr || !tryLock(*slot)) return false;
    const bool fresh = slot->owner != 0 && slot->sequence != lastSequence;
    if (fresh) {
        std::memcpy(&snapshot, &slot->snapshot, sizeof(StyleSnapshot));
        publishTime = slot->publishTime;
        lastSequence = slot->sequence;
    }
    unlock(*slot);
    return fresh;
}

LinkTable* findLinkTable(LinkLookup& lookup, double now) {
    if (LinkTable* found = lookup.table.load(std::memory_order_acquire)) return found;
    // A search running on another thread is waited for, as it may find the
    // table; only one that found nothing holds the next off for the interval.
    const std::unique_lock<std::mutex> searching = lockAtSeam(lookup.searching, lookup.seam);
    if (LinkTable* found = lookup.table.load(std::memory_order_acquire)) return found;  // by the search waited for
    if (now - lookup.lastAttempt.load() < kLinkLookupIntervalSeconds) return nullptr;
    lookup.lastAttempt.store(now);

    lookup.seam.at(ThreadSeam::Point::Working);
    const std::optional<SourceModuleRef> source = referenceSourceModule();
    if (!source) return nullptr;
    LinkTable* table = source->getLinkTable();
    if (table == nullptr || !linkHeaderMatches(*table)) {
        dropSourceModule(*source);
        return nullptr;
    }
    // The module reference is kept for good, so the address stays valid.
    lookup.table.store(table, std::memory_order_release);
    return table;
}

LinkTable* findLinkTable() {
    // Once found, not even the clock is read.
    if (LinkTable* found = moduleLookup.table.load(std::memory_order_acquire)) return found;
    return findLinkTable(moduleLookup, monotonicSeconds());
}

}  // namespace pw
