// The link slot protocol on a table in test memory: where the bytes go, who
// may publish, what a release keeps, when a reader gets a copy, and two
// threads working the same slots.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "core/link_table.h"

namespace {

using pw::LinkSlot;
using pw::LinkTable;
using pw::StyleSnapshot;

// Every 32-bit word of the snapshot holds `word`, so a torn copy shows.
StyleSnapshot uniformSnapshot(uint32_t word) {
    // The word array and the snapshot must have the same size, so the snapshot's size has to be a
    // multiple of 4. The memcpy then fills the whole snapshot, which the byte comparisons below
    // rely on.
    uint32_t words[sizeof(StyleSnapshot) / 4];
    for (uint32_t& w : words) w = word;
    StyleSnapshot s;
    std::memcpy(&s, words, sizeof s);
    return s;
}

// Comparing with the first word is enough to catch a copy mixed from two publishes, because the
// two-thread test gives each publish a word of its own.
bool isUniform(const StyleSnapshot& s) {
    uint32_t words[sizeof(StyleSnapshot) / 4];
    std::memcpy(words, &s, sizeof s);
    for (uint32_t w : words)
        if (w != words[0]) return false;
    return true;
}

bool sameBytes(const StyleSnapshot& a, const StyleSnapshot& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A slot keeps its owner as a 64-bit number with 0 meaning free, so a null owner turns into the
// value of a free slot.
uint64_t id(const void* owner) {
    return reinterpret_cast<uintptr_t>(owner);
}

// A zeroed table, as the source module's static storage starts.
std::unique_ptr<LinkTable> emptyTable() {
    // make_unique value-initializes the table, so locks, owners, sequences and times start at 0
    // and each test works on its own heap copy.
    return std::make_unique<LinkTable>();
}

// A slot that was published and then released is not empty in this sense: release clears the owner
// but leaves the sequence, time and snapshot.
bool slotIsEmpty(const LinkSlot& s) {
    return s.lock.load() == 0 && s.sequence == 0 && s.owner == 0 && s.publishTime == 0.0 &&
           sameBytes(s.snapshot, uniformSnapshot(0));
}

// Only the addresses of these two matter, as owner identities; their values are never read. Static
// storage keeps the addresses distinct, nonnull and valid while the worker threads run.
int ownerA;
int ownerB;

template <typename T>
T readAt(const unsigned char* bytes, size_t offset) {
    // Copying the bytes out avoids the alignment and aliasing rules that a cast pointer into the
    // raw table would have to meet.
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

// Checks the table through raw bytes and literal offsets rather than member names, so a reordered
// or resized field fails here even if the code still agrees with itself.
TEST(LinkLayout, HeaderAndSlotFieldsSitAtTheirByteOffsets) {
    auto table = emptyTable();
    pw::writeLinkHeader(*table);
    const auto* bytes = reinterpret_cast<const unsigned char*>(table.get());
    // Four 32-bit fields as they lie in little-endian memory: 0x504C4E4B starts with the byte 4B,
    // then come version 2, slot size 216 and slot count 4.
    const unsigned char header[16] = {0x4B, 0x4E, 0x4C, 0x50, 2, 0, 0, 0, 216, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, header, sizeof header), 0);

    int instances[pw::kLinkSlotCount];
    for (int32_t i = 0; i < pw::kLinkSlotCount; ++i) {
        SCOPED_TRACE(i);
        // Each slot gets a different word, 0xA0 to 0xA3, so data written to the wrong slot can't
        // pass for the right one.
        const StyleSnapshot s = uniformSnapshot(0xA0u + static_cast<uint32_t>(i));
        pw::publishLink(table.get(), i, &instances[i], s, 50.0 + i);
        // The slots follow the 16-byte header at a stride of 216 bytes. Slot 2 starts at 16 + 432
        // = 448, which puts its snapshot at 472.
        const size_t slot = 16 + 216 * static_cast<size_t>(i);
        EXPECT_EQ(readAt<uint32_t>(bytes, slot + 0), 0u) << "lock";
        EXPECT_EQ(readAt<uint32_t>(bytes, slot + 4), 1u) << "sequence";
        EXPECT_EQ(readAt<uint64_t>(bytes, slot + 8), id(&instances[i])) << "owner";
        EXPECT_EQ(readAt<double>(bytes, slot + 16), 50.0 + i) << "publish time";
        EXPECT_EQ(std::memcmp(bytes + slot + 24, &s, sizeof s), 0) << "snapshot";
    }
}

TEST(LinkLayout, HeaderMatchesOnlyTheWrittenHeader) {
    auto table = emptyTable();
    EXPECT_FALSE(pw::linkHeaderMatches(*table)) << "before the first call of the export";
    pw::writeLinkHeader(*table);
    EXPECT_TRUE(pw::linkHeaderMatches(*table));

    struct Case {
        const char* label;
        uint32_t LinkTable::*field;
        uint32_t value;
    };
    // Each value is wrong in one field only: the magic with its bytes reversed, a lower version, a
    // slot 8 bytes shorter, and twice the slots.
    const Case cases[] = {
        {"magic", &LinkTable::magic, 0x4B4E4C50u},
        {"version", &LinkTable::version, 1},
        {"slot size", &LinkTable::slotSize, 208},
        {"slot count", &LinkTable::slotCount, 8},
    };
    for (const Case& c : cases) {
        // Restores the field spoiled by the previous case, so a mismatch can only come from the
        // one changed next.
        pw::writeLinkHeader(*table);
        table.get()->*c.field = c.value;
        EXPECT_FALSE(pw::linkHeaderMatches(*table)) << c.label;
    }
}

TEST(LinkPublish, HolderFreeSlotAndTakeoverRules) {
    struct Case {
        const char* label;
        const void* holder;
        double heldSince;
        double now;
        bool published;
    };
    // Owner A publishes in all six cases. Another holder loses the slot once now - heldSince
    // reaches 0.5, the limit included: 10.5 - 10.0 takes it over, 10.49 - 10.0 does not. A
    // holder's time ahead of ours gives 9.0 - 10.0 = -1, which counts as recent, so the publish is
    // refused.
    const Case cases[] = {
        {"own slot, just published", &ownerA, 10.0, 10.01, true},
        {"free slot, released a moment ago", nullptr, 10.0, 10.01, true},
        {"other holder silent exactly 0.5 s", &ownerB, 10.0, 10.5, true},
        {"other holder silent for long", &ownerB, 10.0, 25.0, true},
        {"other holder published 0.49 s ago", &ownerB, 10.0, 10.49, false},
        {"other holder's time ahead of ours", &ownerB, 10.0, 9.0, false},
    };
    const StyleSnapshot before = uniformSnapshot(1);
    const StyleSnapshot next = uniformSnapshot(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto table = emptyTable();
        LinkSlot& slot = table->slots[1];
        // The slot is filled by hand to set up any holder and time without going through the rules
        // under test. Starting at 7 tells an accepted publish (8) from a refused one (still 7).
        slot.sequence = 7;
        slot.owner = id(c.holder);
        slot.publishTime = c.heldSince;
        slot.snapshot = before;

        pw::publishLink(table.get(), 1, &ownerA, next, c.now);

        EXPECT_EQ(slot.lock.load(), 0u);
        EXPECT_EQ(slot.sequence, c.published ? 8u : 7u);
        EXPECT_EQ(slot.owner, c.published ? id(&ownerA) : id(c.holder));
        EXPECT_EQ(slot.publishTime, c.published ? c.now : c.heldSince);
        EXPECT_TRUE(sameBytes(slot.snapshot, c.published ? next : before));
        for (int32_t other : {0, 2, 3}) EXPECT_TRUE(slotIsEmpty(table->slots[other])) << "slot " << other;
    }
}

// B is refused at 1.1, and A's publish at 1.2 restarts the silence. At 1.6 only 0.4 s have passed,
// at 1.7 the full 0.5 s, so B takes over. The sequence ends at 3 because the two refused publishes
// don't count.
TEST(LinkPublish, SecondSourceWaitsUntilTheHolderFallsSilent) {
    auto table = emptyTable();
    pw::publishLink(table.get(), 0, &ownerA, uniformSnapshot(1), 1.0);
    pw::publishLink(table.get(), 0, &ownerB, uniformSnapshot(2), 1.1);
    pw::publishLink(table.get(), 0, &ownerA, uniformSnapshot(3), 1.2);
    pw::publishLink(table.get(), 0, &ownerB, uniformSnapshot(4), 1.6);
    EXPECT_EQ(table->slots[0].owner, id(&ownerA)) << "A published 0.4 s before";
    pw::publishLink(table.get(), 0, &ownerB, uniformSnapshot(5), 1.7);
    EXPECT_EQ(table->slots[0].owner, id(&ownerB));
    EXPECT_EQ(table->slots[0].sequence, 3u);
    EXPECT_TRUE(sameBytes(table->slots[0].snapshot, uniformSnapshot(5)));
}

TEST(LinkLock, HeldLockSkipsPublishReadAndRelease) {
    auto table = emptyTable();
    const StyleSnapshot first = uniformSnapshot(1);
    pw::publishLink(table.get(), 2, &ownerA, first, 1.0);
    LinkSlot& slot = table->slots[2];
    // Taking the lock by hand stands for another party working on the slot. A already owns it, so
    // the refused publish below can only be due to the lock.
    slot.lock.store(1);

    pw::publishLink(table.get(), 2, &ownerA, uniformSnapshot(2), 2.0);
    EXPECT_EQ(slot.sequence, 1u);
    EXPECT_EQ(slot.publishTime, 1.0);
    EXPECT_TRUE(sameBytes(slot.snapshot, first));

    uint32_t last = 0;
    StyleSnapshot out = uniformSnapshot(9);
    double time = -1.0;
    // A failed read must leave the caller's sequence, snapshot and time alone, hence the
    // recognizable values 9 and -1.
    EXPECT_FALSE(pw::readLink(table.get(), 2, last, out, time));
    EXPECT_EQ(last, 0u);
    EXPECT_TRUE(sameBytes(out, uniformSnapshot(9)));
    EXPECT_EQ(time, -1.0);

    pw::releaseLinks(table.get(), &ownerA);
    EXPECT_EQ(slot.owner, id(&ownerA)) << "release gives up on a held slot";
    EXPECT_EQ(slot.lock.load(), 1u) << "nobody but the holder frees the lock";

    slot.lock.store(0);
    // The same last value of 0 still works, so the failed read did not use up the publish and a
    // reader can simply try again.
    EXPECT_TRUE(pw::readLink(table.get(), 2, last, out, time));
    pw::releaseLinks(table.get(), &ownerA);
    EXPECT_EQ(slot.owner, 0u);
}

// A publish caught halfway, its slot lock held as the publisher holds it:
// a reader gets nothing of the half-written slot, then all of it once done.
TEST(LinkLock, ReadDuringAPublishGetsNothingThenTheWholeSnapshot) {
    auto table = emptyTable();
    pw::publishLink(table.get(), 1, &ownerA, uniformSnapshot(1), 1.0);
    uint32_t last = 0;
    StyleSnapshot out;
    double time = 0.0;
    ASSERT_TRUE(pw::readLink(table.get(), 1, last, out, time));

    LinkSlot& slot = table->slots[1];
    slot.lock.store(1);
    const StyleSnapshot next = uniformSnapshot(2);
    // Half the words are now 2 and half still 1, while the sequence stays at 1 because it moves
    // only when the content is complete.
    std::memcpy(&slot.snapshot, &next, sizeof next / 2);
    slot.publishTime = 2.0;
    const StyleSnapshot mine = uniformSnapshot(9);
    out = mine;
    time = -1.0;
    EXPECT_FALSE(pw::readLink(table.get(), 1, last, out, time));
    EXPECT_EQ(last, 1u);
    EXPECT_TRUE(sameBytes(out, mine));
    EXPECT_EQ(time, -1.0);

    std::memcpy(&slot.snapshot, &next, sizeof next);
    // The sequence goes up before the lock is freed; a reader let in between the two steps would
    // find the new content under the old number and skip it.
    ++slot.sequence;
    slot.lock.store(0);
    ASSERT_TRUE(pw::readLink(table.get(), 1, last, out, time));
    EXPECT_EQ(last, 2u);
    EXPECT_TRUE(sameBytes(out, next));
    EXPECT_EQ(time, 2.0);
}

TEST(LinkRelease, FreesOnlyTheOwnersSlotsAndKeepsTheirContent) {
    auto table = emptyTable();
    // A owns slots 0 and 2 with B between them, so release has to go through the whole table and
    // not stop at a slot of another owner. The loops cover three slots; slot 3 stays untouched.
    const void* owners[] = {&ownerA, &ownerB, &ownerA, nullptr};
    for (int32_t i = 0; i < 3; ++i)
        pw::publishLink(table.get(), i, owners[i], uniformSnapshot(10u + static_cast<uint32_t>(i)), 3.0 + i);

    pw::releaseLinks(table.get(), &ownerA);

    const uint64_t ownersAfter[] = {0, id(&ownerB), 0, 0};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LinkSlot& slot = table->slots[i];
        EXPECT_EQ(slot.owner, ownersAfter[i]);
        EXPECT_EQ(slot.lock.load(), 0u);
        EXPECT_EQ(slot.sequence, 1u);
        EXPECT_EQ(slot.publishTime, 3.0 + i);
        EXPECT_TRUE(sameBytes(slot.snapshot, uniformSnapshot(10u + static_cast<uint32_t>(i))));
    }
    EXPECT_TRUE(slotIsEmpty(table->slots[3]));
}

// A copy needs both an owner on the slot and a sequence different from the reader's last. The test
// is for difference, not for greater, so a reader at 0xFFFFFFFF still sees the publish that wraps
// to 0, while a reader at 0 takes that same slot as already read.
TEST(LinkRead, CopiesOnlyWhenAnOwnedSlotMovedOn) {
    struct Case {
        const char* label;
        uint32_t startSequence;
        int publishes;
        bool released;
        uint32_t last;
        bool copied;
        uint32_t lastAfter;
    };
    const Case cases[] = {
        {"fresh reader", 0, 1, false, 0, true, 1},
        {"reader already has this sequence", 0, 1, false, 1, false, 1},
        {"reader some publishes behind", 0, 3, false, 1, true, 3},
        {"slot released by its source", 0, 2, true, 0, false, 0},
        {"never published", 0, 0, false, 0, false, 0},
        {"wrap lands on a fresh reader's 0", 0xFFFFFFFFu, 1, false, 0, false, 0},
        {"wrap seen by a reader from before it", 0xFFFFFFFFu, 1, false, 0xFFFFFFFFu, true, 0},
    };
    const StyleSnapshot untouched = uniformSnapshot(0xEEu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto table = emptyTable();
        table->slots[3].sequence = c.startSequence;
        // The publishes are only 0.25 s apart, yet all go through because the owner is the same.
        // Publish p writes the word p, so three publishes leave words of 3 and a time of 0.75.
        for (int p = 1; p <= c.publishes; ++p)
            pw::publishLink(table.get(), 3, &ownerA, uniformSnapshot(static_cast<uint32_t>(p)), 0.25 * p);
        if (c.released) pw::releaseLinks(table.get(), &ownerA);

        uint32_t last = c.last;
        StyleSnapshot out = untouched;
        double time = -1.0;
        EXPECT_EQ(pw::readLink(table.get(), 3, last, out, time), c.copied);
        EXPECT_EQ(last, c.lastAfter);
        EXPECT_TRUE(sameBytes(out, c.copied ? uniformSnapshot(static_cast<uint32_t>(c.publishes)) : untouched));
        EXPECT_EQ(time, c.copied ? 0.25 * c.publishes : -1.0);
        EXPECT_EQ(table->slots[3].lock.load(), 0u);
    }
}

TEST(LinkArguments, SlotIndexOutsideTheTableIsIgnored) {
    // 4 is the first index past the end; the negative values catch a check made only against the
    // upper bound.
    for (int32_t index : {4, -1, 1000, INT32_MIN}) {
        SCOPED_TRACE(index);
        auto table = emptyTable();
        pw::publishLink(table.get(), index, &ownerA, uniformSnapshot(1), 1.0);
        for (const LinkSlot& slot : table->slots) EXPECT_TRUE(slotIsEmpty(slot));

        // With valid content in slot 0, a read that clamped a bad index to 0 would succeed and be
        // noticed.
        pw::publishLink(table.get(), 0, &ownerA, uniformSnapshot(1), 1.0);
        uint32_t last = 0;
        StyleSnapshot out = uniformSnapshot(7);
        double time = -1.0;
        EXPECT_FALSE(pw::readLink(table.get(), index, last, out, time));
        EXPECT_EQ(last, 0u);
        EXPECT_TRUE(sameBytes(out, uniformSnapshot(7)));
    }
}

TEST(LinkArguments, NullTableIsIgnored) {
    pw::publishLink(nullptr, 0, &ownerA, uniformSnapshot(1), 1.0);
    pw::releaseLinks(nullptr, &ownerA);
    uint32_t last = 0;
    StyleSnapshot out = uniformSnapshot(7);
    double time = -1.0;
    EXPECT_FALSE(pw::readLink(nullptr, 0, last, out, time));
    EXPECT_EQ(last, 0u);
    EXPECT_TRUE(sameBytes(out, uniformSnapshot(7)));
    EXPECT_EQ(time, -1.0);
}

// Both threads publish, read and release on all four slots; every copy a
// reader gets must be one whole snapshot and every lock must end free.
TEST(LinkThreads, TwoThreadsOnTheSameSlotsNeverTearASnapshot) {
    auto table = emptyTable();
    std::atomic<int> torn{0};
    auto work = [&](const void* owner, uint32_t marker) {
        // Each thread keeps its own last sequence per slot, as separate readers would; sharing
        // them would be a data race.
        uint32_t last[pw::kLinkSlotCount] = {};
        for (uint32_t round = 0; round < 20000; ++round) {
            // A thread returns to the same slot after four rounds, 1.2 s later on its own clock.
            // Rounds stay below 20000 and so never touch the marker's top bits, which keeps the
            // words of the two threads apart.
            const int32_t slot = static_cast<int32_t>(round % 4);
            // Times step in 0.3 s, so the two owners keep taking slots over.
            pw::publishLink(table.get(), slot, owner, uniformSnapshot(marker | round), 0.3 * round);
            // Reading the next slot instead of the one just written makes it likelier to meet the
            // other thread's data.
            const int32_t other = (slot + 1) % pw::kLinkSlotCount;
            StyleSnapshot out;
            double time = 0.0;
            if (pw::readLink(table.get(), other, last[other], out, time) && !isUniform(out)) ++torn;
            // 7 and 4 share no factor, so the releases fall on all four slot positions in turn and
            // also open slots to the other thread without the 0.5 s wait.
            if (round % 7 == 0) pw::releaseLinks(table.get(), owner);
        }
        pw::releaseLinks(table.get(), owner);
    };
    std::thread a(work, &ownerA, 0xA0000000u);
    std::thread b(work, &ownerB, 0xB0000000u);
    a.join();
    b.join();

    EXPECT_EQ(torn.load(), 0);
    for (const LinkSlot& slot : table->slots) {
        EXPECT_EQ(slot.lock.load(), 0u);
        EXPECT_EQ(slot.owner, 0u);
    }
}

}  // namespace
