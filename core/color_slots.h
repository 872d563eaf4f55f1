// A palette's colours offered to the host as a count option and eight colour
// pickers (slots A to H), kept in step with the chosen palette.
#pragma once

#include <cstdint>

namespace pw {

struct ColorSlotSet {
    int32_t countParam = -1;  // -1 while the set is not declared
    int32_t hueParam[8] = {};
    bool initialised = false;
    int32_t lastPalette = -1;
    int32_t lastCount = 0;
    bool colorsEdited = false;  // a slot parameter changed through set float
    bool countEdited = false;   // the count option changed through set float
};

}  // namespace pw
