#pragma once

namespace pw {

struct ProgramTable;
struct TableProgram;

// The programs an instance uses: the table it holds a reference on and the
// specialised program its latest frame asked for. Those references count
// once each, so a binding is never copied.
struct ProgramBinding {
    ProgramBinding() = default;
    ProgramBinding(const ProgramBinding&) = delete;
    ProgramBinding& operator=(const ProgramBinding&) = delete;

    ProgramTable* table = nullptr;
    TableProgram* specialised = nullptr;
    bool genericOnly = false;    // draw with the generic program alone (PRISMWELL_GENERIC_PROGRAMS)
    bool waitForBuilds = false;  // finish a pending build before drawing (PRISMWELL_HOST_CLOCK)
};

}  // namespace pw
