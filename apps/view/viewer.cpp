/*
 * Runs a source plug-in and an effect plug-in frame by frame and keeps what the user chose for
 * each. A change enters through set(), waits in its layer's pending list, and goes out with that
 * layer's next frame in runLayer(), which then feeds the plug-in's events back to the panel. The
 * source is drawn first, since its output may be the effect's input. restart() and presetText()
 * both rely on heldSettings(), which asks the live instances for their values. Everything but
 * loadFiles() needs the GL context the Viewer was built on.
 */
#include "apps/view/viewer.h"

#include <algorithm>

#include "apps/common/command_error.h"
#include "apps/common/override_note.h"
#include "apps/common/png_io.h"
#include "apps/common/session.h"
#include "apps/common/settings.h"
#include "apps/common/test_card.h"
#include "host/frame.h"

namespace pw::view {
namespace {

using render::failure;
using render::Plugin;
using render::pluginLog;

constexpr uint32_t kDefaultWidth = 640, kDefaultHeight = 360;

// Unwraps a Result or throws, with the plug-in's log after the error text, so the callers below
// need no error path of their own.
template <typename T>
T created(host::Result<T> result, const std::string& what) {
    if (!result) throw failure("cannot create " + what + ": " + result.error() + pluginLog());
    return std::move(*result);
}

// GL counts texture rows from the bottom, so the image is flipped before the upload; without that
// it would appear upside down.
host::InputTexture inputTexture(const render::Image& image) {
    const std::vector<uint8_t> rows = render::bottomUpRows(image);
    return created(host::InputTexture::create(image.width, image.height, rows.data()), "the input texture");
}

Layer makeLayer(Plugin plugin, const std::shared_ptr<host::Module>& module, uint32_t width, uint32_t height) {
    Layer layer;
    layer.plugin = plugin;
    layer.instance = created(host::Instance::create(module, width, height), module->path() + "'s instance");
    layer.target = created(host::RenderTarget::create(width, height), "a render target");
    // The panel is built on the heap object, not on the Layer, so moving the Layer out of here
    // leaves the instance's address unchanged.
    layer.panel = std::make_unique<PanelModel>(*layer.instance);
    layer.timer = std::make_unique<GpuTimer>();
    return layer;
}

}  // namespace

ViewerFiles loadFiles(const ViewerOptions& options) {
    ViewerFiles files;
    files.source = render::loadModule(Plugin::Source, options.modulesDir, options.timing);
    files.effect = render::loadModule(Plugin::Effect, options.modulesDir, options.timing);
    if (!options.input.empty()) files.picture = render::readPng(options.input);
    // A preset without sections is for the source: it is what the viewer shows first.
    if (!options.preset.empty()) files.preset = render::Preset::read(options.preset, {Plugin::Effect, Plugin::Source});
    files.brand = render::brandColours(options.brand);
    // An explicit size wins, then the picture's own, then the default. With a 1920x1080 picture
    // and a size of 800x600 the layers are 800x600, while the picture keeps its full resolution.
    if (options.size) {
        std::tie(files.width, files.height) = *options.size;
    } else if (files.picture) {
        files.width = files.picture->width;
        files.height = files.picture->height;
    } else {
        files.width = kDefaultWidth;
        files.height = kDefaultHeight;
    }
    return files;
}

// The sizes are declared ahead of the layers in the class, so they are set by the time makeLayer()
// reads them. The test card is made even when there is a picture, so the input can be switched at
// any time.
Viewer::Viewer(ViewerFiles files)
    : width_(files.width),
      height_(files.height),
      source_(makeLayer(Plugin::Source, files.source, width_, height_)),
      effect_(makeLayer(Plugin::Effect, files.effect, width_, height_)),
      card_(inputTexture(render::testCard(width_, height_))) {
    if (files.picture) {
        picture_ = inputTexture(*files.picture);
        input_ = EffectInput::Picture;
    }
    // Queued through set() like any other change, so the first frame carries the preset.
    if (files.preset) {
        for (Layer* layer : {&source_, &effect_}) {
            render::SettingsParser parser = settingsParser(layer->plugin);
            for (const host::ParamChange& c : files.preset->settings(layer->plugin, parser)) set(layer->plugin, c);
        }
    }
    // This comes after the preset, so the brand's changes stand later in the queue and replace the
    // preset's entries in chosen.
    if (!files.brand.empty()) setBrand(files.brand, "the brand colours");
}

// Both layers' values are collected before either is torn down, because heldSettings() reads them
// from the live instances. A value held at 0.4 with 0.7 still pending is queued as 0.4, then 0.7,
// and chosen ends with 0.7.
void Viewer::restart() {
    // What the plug-ins hold, then the changes they have not been sent yet.
    auto carried = [](const Layer& l) {
        std::vector<host::ParamChange> out = heldSettings(l);
        out.insert(out.end(), l.pending.begin(), l.pending.end());
        return out;
    };
    const std::vector<host::ParamChange> sourceSettings = carried(source_);
    const std::vector<host::ParamChange> effectSettings = carried(effect_);
    // These references keep the modules alive while neither layer has an instance.
    const std::shared_ptr<host::Module> sourceModule = source_.instance->modulePtr();
    const std::shared_ptr<host::Module> effectModule = effect_.instance->modulePtr();
    // The effect may read the source's link: it goes first.
    effect_ = {};
    source_ = {};
    source_ = makeLayer(Plugin::Source, sourceModule, width_, height_);
    effect_ = makeLayer(Plugin::Effect, effectModule, width_, height_);
    // set() needs the new instances and panels, so the replay waits until both layers exist. A
    // button press that was still pending is queued again here, and its release is scheduled again
    // with it.
    for (const host::ParamChange& c : sourceSettings) set(Plugin::Source, c);
    for (const host::ParamChange& c : effectSettings) set(Plugin::Effect, c);
    transport_.restart();
}

void Viewer::setEffectInput(EffectInput input) {
    // Checking before the assignment keeps the rule runFrame() depends on: input_ is Picture only
    // when picture_ has a value.
    if (input == EffectInput::Picture && !picture_) throw render::usageError("no picture: give one with --input");
    input_ = input;
}

void Viewer::set(Plugin plugin, const host::ParamChange& change) {
    Layer& l = layer(plugin);
    // pending keeps repeated changes to one parameter, in order, until the next frame takes them.
    l.pending.push_back(change);
    // Only a parameter's last change counts, in the place it was made: a long
    // session of slider drags keeps one entry per parameter.
    l.chosen.erase(std::remove_if(l.chosen.begin(), l.chosen.end(),
                                  [&](const host::ParamChange& c) { return c.index == change.index; }),
                   l.chosen.end());
    // Appending after the erase moves the parameter to the end: with 2 and 5 chosen, a new change
    // to 2 gives 5, 2.
    l.chosen.push_back(change);
    if (const float* v = std::get_if<float>(&change.value)) {
        l.panel->setValue(change.index, *v);
        const host::ParamInfo* p = l.instance->module().param(change.index);
        // A press is 0.5 or more. The 0.0 that runLayer() queues as the release falls below that,
        // so it does not schedule another release.
        if (p != nullptr && p->type == ffgl::kParamEvent && *v >= 0.5f) l.pressed.push_back(change.index);
    } else {
        l.panel->setText(change.index, std::get<std::string>(change.value));
    }
}

std::vector<host::ParamChange> Viewer::setTyped(Plugin plugin, const std::string& setting, const std::string& where) {
    // The whole setting is parsed before anything is queued, so one that throws changes nothing.
    const std::vector<host::ParamChange> changes = settingsParser(plugin).parse({setting}, where);
    for (const host::ParamChange& c : changes) set(plugin, c);
    return changes;
}

std::vector<std::pair<Plugin, host::ParamChange>> Viewer::setBrand(const std::vector<render::Rgb8>& colours,
                                                                   const std::string& where) {
    std::vector<std::pair<Plugin, host::ParamChange>> queued;
    for (const auto& [plugin, settings] : render::brandPresetSettings(colours)) {
        for (const host::ParamChange& c : settingsParser(plugin).parse(settings, where)) {
            set(plugin, c);
            queued.emplace_back(plugin, c);
        }
    }
    // Replaced last, so brand() keeps the earlier colours when a setting throws.
    brand_ = colours;
    return queued;
}

render::SettingsParser Viewer::settingsParser(Plugin plugin) {
    const Layer& l = layer(plugin);
    // chosen includes changes still pending, so the parser sees them before a frame has run.
    return render::SettingsParser(l.instance->modulePtr(), l.chosen);
}

void Viewer::runFrame() {
    // The source runs even when the effect reads something else, so its own picture stays live.
    runLayer(source_, {});
    const FFGLTextureStruct sourceOutput = source_.target.asInput();
    switch (input_) {
        case EffectInput::Card: runLayer(effect_, {&card_.desc()}); break;
        case EffectInput::Source: runLayer(effect_, {&sourceOutput}); break;
        case EffectInput::Picture: runLayer(effect_, {&picture_->desc()}); break;
    }
}

void Viewer::runLayer(Layer& layer, const std::vector<const FFGLTextureStruct*>& inputs) {
    host::FrameRequest request;
    request.time = transport_.time();
    request.beat = transport_.beat();
    // The swap empties pending, so releases queued further down wait for the next frame, while
    // request.changes still tells the override check what this frame sent.
    request.changes.swap(layer.pending);
    request.inputs = inputs;

    layer.timer->begin();
    const host::FrameResult result = host::runFrame(*layer.instance, layer.target, request);
    // Ended before the result is checked, so a failed frame does not leave the timer open.
    layer.timer->end();
    if (!result.ok()) {
        throw failure(layer.instance->module().path() + ": frame " + std::to_string(transport_.frame()) + " failed" +
                      pluginLog());
    }
    // Notes last one frame: each run starts with an empty list.
    layer.overridden.clear();
    for (const host::EventUpdate& e : result.events) {
        if (std::optional<std::string> note = render::overrideNote(layer.instance->module(), request.changes, e))
            layer.overridden.push_back({e.index, std::move(*note)});
    }
    layer.panel->apply(result.events);
    layer.panel->refreshTexts();
    // A pressed button is released on the next frame, as a host's button is.
    for (uint32_t index : std::exchange(layer.pressed, {})) set(layer.plugin, {index, 0.0f});

    // A frame for which the timer has no result adds nothing. Once 120 times are kept, each new
    // one drops the oldest.
    if (const std::optional<double> ms = layer.timer->latestMs()) {
        layer.frameMs.push_back(static_cast<float>(*ms));
        if (layer.frameMs.size() > kFrameHistory) layer.frameMs.pop_front();
    }
}

render::Image Viewer::frame(Plugin plugin) const {
    return render::readTarget(plugin == Plugin::Source ? source_.target : effect_.target);
}

std::string Viewer::presetText() const {
    return render::presetText({{Plugin::Source, &source_.instance->module(), heldSettings(source_)},
                               {Plugin::Effect, &effect_.instance->module(), heldSettings(effect_)}});
}

std::vector<host::ParamChange> Viewer::heldSettings(const Layer& layer) {
    const host::Module& module = layer.instance->module();
    // With 5 and 2 chosen in a module of parameters 0 to 5, the order becomes 5, 2, 0, 1, 3, 4.
    std::vector<uint32_t> order;
    for (const host::ParamChange& c : layer.chosen) order.push_back(c.index);
    for (const host::ParamInfo& p : module.params()) {
        if (std::find(order.begin(), order.end(), p.index) == order.end()) order.push_back(p.index);
    }
    std::vector<host::ParamChange> out;
    for (uint32_t index : order) {
        const host::ParamInfo* p = module.param(index);
        // A button is a press, not a value to keep.
        if (p == nullptr || p->type == ffgl::kParamEvent) continue;
        // Values come from the instance, not from chosen, so a parameter the plug-in set back to
        // its default is left out. A text that cannot be read counts as the default and is left
        // out too.
        if (p->isText()) {
            std::string text = layer.instance->getText(index).value_or(p->defaultText);
            if (text != p->defaultText) out.push_back({index, std::move(text)});
        } else if (const float v = layer.instance->getFloat(index); v != p->defaultValue) {
            out.push_back({index, v});
        }
    }
    return out;
}

}  // namespace pw::view
