/*
 * Carries out one FrameRequest as a fixed sequence of calls on the Instance and gathers the codes
 * and re-read state in a FrameResult. A failing call does not stop the sequence: the frame is
 * still processed and, if asked for, the events are still collected. Callers learn the outcome
 * from ok() or from the separate codes.
 */
#include "host/frame.h"

#include "host/instance.h"
#include "host/render_target.h"

namespace pw::host {

bool FrameResult::ok() const {
    if (timeCode != ffgl::kSuccess || beatCode != ffgl::kSuccess || processCode != ffgl::kSuccess ||
        eventsCode != ffgl::kSuccess) {
        return false;
    }
    for (uint32_t c : setCodes) {
        if (c != ffgl::kSuccess) return false;
    }
    return true;
}

FrameResult runFrame(Instance& instance, const RenderTarget& target, const FrameRequest& request) {
    FrameResult out;
    // An absent time or beat leaves its code at kSuccess, so ok() does not count a skipped call as
    // a failure.
    if (request.time) out.timeCode = instance.setTime(*request.time);
    if (request.beat) out.beatCode = instance.setBeat(request.beat->bpm, request.beat->barPhase);
    out.setCodes.reserve(request.changes.size());
    for (const ParamChange& c : request.changes) {
        if (const auto* f = std::get_if<float>(&c.value)) {
            out.setCodes.push_back(instance.setFloat(c.index, *f));
        } else {
            out.setCodes.push_back(instance.setText(c.index, std::get<std::string>(c.value).c_str()));
        }
    }
    out.processCode = instance.processFrame(target, request.inputs);
    if (!request.collectEvents) return out;

    for (const ParamEvent& e : instance.collectEvents(&out.eventsCode)) {
        EventUpdate u;
        u.index = e.index;
        u.flags = e.flags;
        if ((e.flags & ffgl::kEventVisibility) != 0) {
            const uint32_t v = instance.visibility(e.index);
            // kFailure leaves visible empty, meaning unknown; another answer than kTrue is stored
            // as false.
            if (v != ffgl::kFailure) u.visible = v == ffgl::kTrue;
        }
        if ((e.flags & ffgl::kEventValue) != 0) {
            const ParamInfo* p = instance.module().param(e.index);
            // An index without a ParamInfo is read as a float, like a non-text parameter.
            if (p != nullptr && p->isText()) {
                u.text = instance.getText(e.index);
            } else {
                u.value = instance.getFloat(e.index);
            }
        }
        out.events.push_back(std::move(u));
    }
    return out;
}

}  // namespace pw::host
