// The link table: four slots (Link A to D) in the source module's static
// storage through which effects in another module copy what a source shows.
// Its byte layout is an interface between separately built modules.
//
// Thread-safety: any thread of either module may call the slot operations at
// any time. Each slot's try-lock guards its other fields; nothing waits on it
// except releaseLinks, which retries a bounded number of times.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "core/style_snapshot.h"
#include "core/thread_seam.h"
#include "ffgl/abi.h"

namespace pw {

constexpr uint32_t kLinkMagic = 0x504C4E4Bu;
constexpr uint32_t kLinkVersion = 2;
constexpr int32_t kLinkSlotCount = 4;
// A holder silent this long may be displaced by another source.
constexpr double kLinkTakeoverSeconds = 0.5;
// A missing source is looked for at most this often per module.
constexpr double kLinkLookupIntervalSeconds = 1.0;
// releaseLinks' attempts per slot before it leaves the slot as it is.
constexpr int32_t kLinkReleaseTries = 2000;
constexpr const char* kLinkExportName = "PW_GetLinkTable";

struct LinkSlot {
    std::atomic<uint32_t> lock;  // 0 free, 1 held
    uint32_t sequence;           // advanced (wrapping) by every publish
    uint64_t owner;              // the publishing instance's address; 0 = none
    double publishTime;          // monotonicSeconds at the last publish
    StyleSnapshot snapshot;
};

struct LinkTable {
    uint32_t magic;
    uint32_t version;
    uint32_t slotSize;
    uint32_t slotCount;
    LinkSlot slots[kLinkSlotCount];
};

// The other module sees the lock word as a plain aligned 32-bit integer.
static_assert(sizeof(std::atomic<uint32_t>) == 4 && alignof(std::atomic<uint32_t>) == 4);
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(std::is_standard_layout_v<LinkSlot> && std::is_standard_layout_v<LinkTable>);
// Zero-initialised static storage must be a valid, empty table before any code runs.
static_assert(std::is_trivially_default_constructible_v<LinkTable>);
static_assert(sizeof(LinkSlot) == 216);
static_assert(offsetof(LinkSlot, lock) == 0);
static_assert(offsetof(LinkSlot, sequence) == 4);
static_assert(offsetof(LinkSlot, owner) == 8);
static_assert(offsetof(LinkSlot, publishTime) == 16);
static_assert(offsetof(LinkSlot, snapshot) == 24);
static_assert(sizeof(LinkTable) == 880);
static_assert(offsetof(LinkTable, magic) == 0);
static_assert(offsetof(LinkTable, version) == 4);
static_assert(offsetof(LinkTable, slotSize) == 8);
static_assert(offsetof(LinkTable, slotCount) == 12);
static_assert(offsetof(LinkTable, slots) == 16);
static_assert(alignof(LinkTable) == 8);

// Writes magic, version, slot size and count (the source's export does this once).
void writeLinkHeader(LinkTable& table);
// True when the header is exactly the one writeLinkHeader writes.
bool linkHeaderMatches(const LinkTable& table);

// Source side, every frame: writes the snapshot into slot `index` unless the
// slot's lock is held or another owner published there under
// kLinkTakeoverSeconds ago. Null table or index outside 0..3: nothing.
void publishLink(LinkTable* table, int32_t index, const void* owner, const StyleSnapshot& snapshot, double now);
// Source side: gives up every slot `owner` holds; sequence, time and snapshot stay.
void releaseLinks(LinkTable* table, const void* owner);
// Effect side: copies the slot's snapshot and publish time when an owned slot's
// sequence differs from lastSequence, which then takes the new value. False
// (and nothing written) otherwise, also when the lock is held this moment.
bool readLink(LinkTable* table, int32_t index, uint32_t& lastSequence, StyleSnapshot& snapshot, double& publishTime);

// The lookup state of one module: the table once found, and the time of the
// last attempt so a missing source is looked for at most once a second. One
// search runs at a time; the others wait for its answer.
struct LinkLookup {
    std::atomic<LinkTable*> table{nullptr};
    std::atomic<double> lastAttempt{-1e9};
    std::mutex searching;
    // Working: a search about to look through the loaded modules.
    ThreadSeam seam;
};

// Effect side, every frame while following: the source module's table, found
// among the modules the host loaded, or null. Uses this module's own state.
LinkTable* findLinkTable();
// The same on the given state at time `now`.
LinkTable* findLinkTable(LinkLookup& lookup, double now);

}  // namespace pw

// Defined by the source module only: the address of its one link table, whose
// header the first call writes.
FFGL_EXPORT pw::LinkTable* PW_GetLinkTable();
