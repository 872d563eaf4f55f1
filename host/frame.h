// One frame driven as a real host drives it:
// set time (20), set beat info (38), the changed parameters (8), process frame
// (17) into the render target with the input textures, then collect the
// parameter events (46) and re-read what they name (45 for visibility, 9 for
// values). The instance's context must be current; framebuffer 0 is bound
// afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ffgl/abi.h"

namespace pw::host {

class Instance;
class RenderTarget;

struct ParamChange {
    uint32_t index = 0;
    std::variant<float, std::string> value;  // float for every type but text
};

struct BeatInfo {
    float bpm = 120.0f;
    float barPhase = 0.0f;
};

struct FrameRequest {
    std::optional<double> time;  // seconds; not sent when empty
    std::optional<BeatInfo> beat;
    std::vector<ParamChange> changes;
    std::vector<const FFGLTextureStruct*> inputs;
    bool collectEvents = true;
};

// A collected event and the state re-read because of it.
struct EventUpdate {
    uint32_t index = 0;
    uint64_t flags = 0;
    std::optional<bool> visible;      // flag 1: code 45 with the instance
    std::optional<float> value;       // flag 4, non-text parameter: code 9
    std::optional<std::string> text;  // flag 4, text parameter: code 9
};

struct FrameResult {
    uint32_t timeCode = ffgl::kSuccess;
    uint32_t beatCode = ffgl::kSuccess;
    std::vector<uint32_t> setCodes;  // one per change, in order
    uint32_t processCode = ffgl::kFailure;
    uint32_t eventsCode = ffgl::kSuccess;
    std::vector<EventUpdate> events;

    // Every call succeeded.
    bool ok() const;
};

FrameResult runFrame(Instance& instance, const RenderTarget& target, const FrameRequest& request);

}  // namespace pw::host
