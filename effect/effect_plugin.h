// PrismwellEffect: recolours the host's picture.
#pragma once

#include "core/plugin.h"

namespace pw {

class PrismwellEffect : public PWPlugin {
public:
    PrismwellEffect();
};

}  // namespace pw
