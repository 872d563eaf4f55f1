// Viewer: the live host behind the window. It runs a source layer and an
// effect layer on the window's GL context every frame, the way a VJ host
// does: time and beat from the transport, the changes queued since the last
// frame, process frame, then the events the plug-ins raised. Every change,
// from a widget, a script line or a preset, goes through set().
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/brand_palette.h"
#include "apps/common/image.h"
#include "apps/common/module_paths.h"
#include "apps/common/preset.h"
#include "apps/common/session.h"
#include "apps/view/gpu_timer.h"
#include "apps/view/panel_model.h"
#include "apps/view/transport.h"
#include "host/instance.h"
#include "host/render_target.h"

namespace pw::view {

// What the effect recolours.
enum class EffectInput { Card, Source, Picture };

struct ViewerOptions {
    std::string modulesDir;
    std::string input;          // a PNG, or empty for the test card
    std::string preset;         // a JSON preset, or empty
    render::BrandChoice brand;  // --colors / --palette-from, applied after the preset
    std::optional<std::pair<uint32_t, uint32_t>> size;
    render::FrameTiming timing = render::FrameTiming::Live;  // a script's frames are repeatable
};

// Everything read from disk: checked before a window opens, so that bad input
// ends the program without one.
struct ViewerFiles {
    std::shared_ptr<host::Module> source;
    std::shared_ptr<host::Module> effect;
    std::optional<render::Image> picture;
    std::optional<render::Preset> preset;
    std::vector<render::Rgb8> brand;
    uint32_t width = 0, height = 0;
};
// Throws a CommandError.
ViewerFiles loadFiles(const ViewerOptions& options);

// A change the plug-in set back in the frame it was sent with, and the line that says so.
struct Overridden {
    uint32_t index = 0;
    std::string note;
};

struct Layer {
    render::Plugin plugin = render::Plugin::Source;
    std::unique_ptr<host::Instance> instance;
    host::RenderTarget target;
    std::unique_ptr<PanelModel> panel;
    std::vector<host::ParamChange> pending;  // sent with the next frame
    std::vector<host::ParamChange> chosen;   // the last change of each parameter, in the order made
    std::vector<Overridden> overridden;      // by the last frame
    std::vector<uint32_t> pressed;           // event parameters to release next frame
    std::unique_ptr<GpuTimer> timer;
    std::deque<float> frameMs;  // recent frame times, oldest first
};

class Viewer {
public:
    static constexpr size_t kFrameHistory = 120;

    // Needs the window's context current, and kept current until destruction.
    explicit Viewer(ViewerFiles files);
    ~Viewer() = default;
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    Layer& layer(render::Plugin plugin) { return plugin == render::Plugin::Source ? source_ : effect_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    Transport& transport() { return transport_; }

    EffectInput effectInput() const { return input_; }
    bool hasPicture() const { return picture_.has_value(); }
    // Throws a usage CommandError for the picture when none was given.
    void setEffectInput(EffectInput input);

    // Queues a change for the next frame and shows it in the panel at once.
    void set(render::Plugin plugin, const host::ParamChange& change);
    // A setting in the form prismwell-render's --set takes; throws a usage
    // CommandError (`where` starts its message) when it is wrong. Returns
    // the changes queued.
    std::vector<host::ParamChange> setTyped(render::Plugin plugin, const std::string& setting,
                                            const std::string& where);
    // Brand colours as both plug-ins' palettes (brandPresetSettings), queued
    // like typed settings; `where` starts a message. Returns the changes queued.
    std::vector<std::pair<render::Plugin, host::ParamChange>> setBrand(const std::vector<render::Rgb8>& colours,
                                                                       const std::string& where);
    // The brand colours last set; empty when none were.
    const std::vector<render::Rgb8>& brand() const { return brand_; }
    // Parses settings for a plug-in as they would apply after those made so far.
    render::SettingsParser settingsParser(render::Plugin plugin);

    // Starts again from time 0 with fresh instances, as when a host loads the
    // layers again: the plug-ins' own clocks and state begin anew, with the
    // values they held (those a preset saves) sent again with the first frame.
    void restart();

    // One frame of both layers at the transport's time. Throws a failure
    // CommandError when a call fails.
    void runFrame();

    // A layer's last frame.
    render::Image frame(render::Plugin plugin) const;
    // The values the plug-ins hold, as of the last frame, in the form
    // prismwell-render --save-preset writes: what the previews show, values
    // the plug-ins changed themselves included.
    std::string presetText() const;

private:
    // Every value the layer's plug-in holds off its default: those chosen in
    // the order chosen (a later setting may read an earlier one), then those
    // the plug-in changed itself.
    static std::vector<host::ParamChange> heldSettings(const Layer& layer);
    void runLayer(Layer& layer, const std::vector<const FFGLTextureStruct*>& inputs);

    uint32_t width_, height_;
    // The effect may read the source's link, so it is declared after the
    // source and torn down before it.
    Layer source_;
    Layer effect_;
    host::InputTexture card_;
    std::optional<host::InputTexture> picture_;
    EffectInput input_ = EffectInput::Card;
    Transport transport_;
    std::vector<render::Rgb8> brand_;
};

}  // namespace pw::view
