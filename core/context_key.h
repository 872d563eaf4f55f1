#pragma once

namespace pw {

// Identifies the GL context current on the calling thread; null when none.
const void* currentContextKey();

}  // namespace pw
