// LayerStack: plug-in instances driven frame by frame the way a host drives
// its layers. Every frame each layer, in the order added, gets the time, the
// beat info and (first frame only) its settings, then its process-frame call.
// A followed source runs as a layer of its own before the effect that reads
// its link; only the output layer's picture is kept.
//
// Needs the session's GL context current; destroy it before the session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/image.h"
#include "apps/render/timing.h"
#include "host/frame.h"
#include "host/instance.h"
#include "host/render_target.h"

namespace pw::render {

class LayerStack {
public:
    LayerStack(const Timing& timing, uint32_t width, uint32_t height);
    ~LayerStack();
    LayerStack(const LayerStack&) = delete;
    LayerStack& operator=(const LayerStack&) = delete;

    // Instantiates the module at the stack's size. The output layer draws into
    // the output target (the last one added with output set wins); others run
    // for their side effects only. inputs must outlive the stack.
    host::Instance& add(const std::shared_ptr<host::Module>& module, std::vector<host::ParamChange> settings,
                        std::vector<const FFGLTextureStruct*> inputs, bool output);

    // Runs frame n of every layer (after the unseen frame n - 1 when it is the
    // stack's first). Frames that are not drawn (those before the first one
    // written) only move the plug-ins' clocks, so they go to a 1x1 target: the
    // plug-ins take their size from the instance's viewport, not from the
    // framebuffer. Throws a failure CommandError when a call fails.
    void run(int64_t frame, bool drawn);

    // The output layer's last drawn frame.
    Image picture() const { return readTarget(output_); }

    // Settings the plug-ins changed back on their own in the first frame
    // (colour slots following a palette), one line each; empty when none.
    const std::vector<std::string>& overridden() const { return overridden_; }

private:
    struct Layer {
        std::unique_ptr<host::Instance> instance;
        std::vector<host::ParamChange> settings;
        std::vector<const FFGLTextureStruct*> inputs;
        bool output = false;
        bool started = false;
    };
    void runLayers(int64_t frame, bool drawn);
    void noteOverrides(const Layer& layer, const host::FrameResult& result);

    Timing timing_;
    uint32_t width_, height_;
    host::RenderTarget output_;
    host::RenderTarget scratch_;
    std::vector<Layer> layers_;
    bool ledIn_ = false;
    std::vector<std::string> overridden_;
};

}  // namespace pw::render
