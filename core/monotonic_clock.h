#pragma once

namespace pw {

// The platform's steady clock in seconds; readings from both modules of one
// process are comparable.
double monotonicSeconds();

}  // namespace pw
