#include "effect/effect_plugin.h"

namespace pw {

PrismwellEffect::PrismwellEffect() : PWPlugin(true) {}

}  // namespace pw
