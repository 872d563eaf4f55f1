/*
 * Runs a list of plug-in instances frame by frame and keeps one layer's picture. add() appends the
 * layers, then run() hands each frame number to runLayers(), which builds a request per layer from
 * the timing and draws into output_ or scratch_. A layer's started flag decides whether its
 * settings are sent, and ledIn_ whether the stack still owes its lead-in frame. A failed plug-in
 * call leaves as an exception with the plug-in log attached.
 */
#include "apps/render/layer_stack.h"

#include <cstdio>

#include "apps/common/command_error.h"
#include "apps/common/override_note.h"
#include "apps/common/session.h"

namespace pw::render {
namespace {

// Turns a failed Result into an exception, so the constructor can fill its target members straight
// from the initialiser list.
host::RenderTarget makeTarget(uint32_t width, uint32_t height) {
    host::Result<host::RenderTarget> target = host::RenderTarget::create(width, height);
    if (!target)
        throw failure("cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                      " render target: " + target.error());
    return std::move(*target);
}

std::string codeText(uint32_t code) {
    // The longest text, 0xFFFFFFFF, takes 10 characters and the terminator, so 16 bytes hold any
    // code.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", code);
    return buf;
}

}  // namespace

LayerStack::LayerStack(const Timing& timing, uint32_t width, uint32_t height)
    : timing_(timing), width_(width), height_(height), output_(makeTarget(width, height)), scratch_(makeTarget(1, 1)) {}

LayerStack::~LayerStack() {
    // Later layers may read earlier ones (an effect following a source): tear down in reverse.
    while (!layers_.empty()) layers_.pop_back();
}

host::Instance& LayerStack::add(const std::shared_ptr<host::Module>& module, std::vector<host::ParamChange> settings,
                                std::vector<const FFGLTextureStruct*> inputs, bool output) {
    // Created before any output flag is cleared, so a failed instantiation leaves the stack as it
    // was.
    host::Result<std::unique_ptr<host::Instance>> instance = host::Instance::create(module, width_, height_);
    if (!instance) throw failure(module->path() + ": cannot instantiate: " + instance.error() + pluginLog());
    if (output) {
        for (Layer& l : layers_) l.output = false;
    }
    layers_.push_back({std::move(*instance), std::move(settings), std::move(inputs), output, false});
    // The instance lives on the heap behind a unique_ptr, so this reference survives layers_
    // growing and moving its elements.
    return *layers_.back().instance;
}

void LayerStack::run(int64_t frame, bool drawn) {
    // A first run(0, true) runs frame -1 undrawn, which carries the settings, and then draws frame
    // 0 without sending them again.
    if (!ledIn_) {
        ledIn_ = true;
        runLayers(frame - 1, false);
    }
    runLayers(frame, drawn);
}

void LayerStack::runLayers(int64_t frame, bool drawn) {
    for (Layer& layer : layers_) {
        host::FrameRequest request;
        request.time = timing_.time(frame);
        request.beat = timing_.beat(frame);
        if (!layer.started) request.changes = layer.settings;
        request.inputs = layer.inputs;
        const host::RenderTarget& target = drawn && layer.output ? output_ : scratch_;
        const host::FrameResult result = host::runFrame(*layer.instance, target, request);
        if (!result.ok()) {
            std::string calls;
            // Result code i belongs to change i of the request, so one index finds both; a
            // parameter the module does not know is named by its number.
            for (size_t i = 0; i < result.setCodes.size(); ++i) {
                if (result.setCodes[i] != ffgl::kSuccess) {
                    const host::ParamInfo* p = layer.instance->module().param(request.changes[i].index);
                    calls +=
                        "\n  set parameter \"" + (p ? p->name : std::to_string(request.changes[i].index)) + "\" failed";
                }
            }
            if (result.processCode != ffgl::kSuccess)
                calls += "\n  process frame returned " + codeText(result.processCode);
            throw failure(layer.instance->module().path() + ": frame " + std::to_string(frame) + " failed" + calls +
                          pluginLog());
        }
        // Must come before started is set: only the frame that sent the settings is checked for
        // overrides.
        if (!layer.started) noteOverrides(layer, result);
        layer.started = true;
    }
}

void LayerStack::noteOverrides(const Layer& layer, const host::FrameResult& result) {
    for (const host::EventUpdate& e : result.events) {
        if (std::optional<std::string> note = overrideNote(layer.instance->module(), layer.settings, e))
            overridden_.push_back(std::move(*note));
    }
}

}  // namespace pw::render
