/*
 * Holds the version line and the help on setting values as plain text.
 */
#include "apps/common/help_text.h"

namespace pw::render {

std::string versionText(const std::string& program) {
    return program + " " + PW_VERSION;
}

// A const at namespace scope is private to its file unless declared extern, so the header's
// declaration must be included here.
const char* const kValueRuleHelp =
    "Values in NAME=VALUE (the parameter's exact name):\n"
    "  a bare number is the value as the plug-in shows it: Speed=x2 or Speed=2, Gamma=1.00, Hue Shift=90 deg\n"
    "  host:V is the host's value 0..1: Speed=host:0.25\n"
    "  an option by its label, in any case: \"BPM Sync=1/2 beat\"\n"
    "  on or off for a switch: Reverse=on\n"
    "  #RRGGBB on a colour (its hue, _Sat, _Bri and _Alpha): \"Color A=#FF8000\"\n";

}  // namespace pw::render
