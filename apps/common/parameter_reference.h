// The parameter reference's rows: what each parameter of both plug-ins does,
// in words for docs/parameters.md and as an expectation a test can check: a
// value typed as --set takes it, the partners it acts with, and what the
// picture must show next to a frame with only the partners set.
#pragma once

#include <string>
#include <vector>

#include "apps/common/module_paths.h"
#include "host/module.h"

namespace pw::render {

// What a value does to the picture, each judged against the frame with only the partners set.
enum class Check {
    Changes,         // some pixels differ; only where the text states nothing sharper
    Darker,          // mean luma falls
    Brighter,        // mean luma rises
    LessSaturated,   // mean chroma falls
    MoreSaturated,   // mean chroma rises
    MoreContrast,    // the luma spreads wider
    HueTurned,       // every coloured pixel's hue moves by `degrees`, + from red towards yellow
    HueIs,           // every coloured pixel has the hue `degrees`, which the partners alone do not give
    Warmer,          // red rises against blue
    Magenta,         // green falls against red and blue
    RedUp,           // red rises, green and blue stay
    GreenUp,         // green rises, red and blue stay
    BlueUp,          // blue rises, red and green stay
    Black,           // every pixel black
    Inverted,        // every opaque pixel's colour is one minus the partners' frame
    Undone,          // the frame is the plug-in's at its defaults, which the partners alone are not
    MovesOverTime,   // later frames differ from the first, where with the partners alone they do not
    StillOverTime,   // later frames equal the first, where with the partners alone they do not
    MotionReversed,  // the picture moves sideways the other way than with the partners alone
    Restarts,        // set on the last frame, it shows the first frame again
    ShiftsRight,     // the picture moves right
    ShiftsUp,        // the picture moves up
    MoreRepeats,     // more colour edges along the middle row and column
    OffersLink,      // an effect following this link letter shows the source's style
};

struct Reference {
    std::string text;                   // "What it does"
    std::string value;                  // typed as --set takes it
    std::vector<std::string> partners;  // "NAME=VALUE" settings made first, in order
    Check check = Check::Changes;
    float degrees = 0.0f;  // HueTurned, HueIs
};

// The reference row of one of a module's parameters; empty text when it has none.
Reference parameterReference(const host::Module& module, Plugin plugin, const host::ParamInfo& p);

}  // namespace pw::render
