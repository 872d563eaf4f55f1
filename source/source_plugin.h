// PrismwellSource: the colour generator. Fills its output with an animated
// colour style and offers what it shows on Link A to D.
#pragma once

#include "core/plugin.h"

namespace pw {

class PrismwellSource : public PWPlugin {
public:
    PrismwellSource();
};

}  // namespace pw
