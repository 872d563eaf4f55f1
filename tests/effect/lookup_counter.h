// Counts the module look-ups the effect module makes while it searches for
// the source: this executable exports its own dl_iterate_phdr, which the
// loaded effect module binds to, and passes every call on.
#pragma once

namespace pwtest {

// Calls of dl_iterate_phdr made from code inside the effect module.
int effectModuleLookups();

}  // namespace pwtest
