/*
 * Finds which Speed settings give each motion blur sample count. A probe instance publishes a
 * frame at full Speed, and speedsFrom() scales that snapshot's phase step instead of drawing at
 * every Speed. Each count comes from styleUniformValues().
 */
#include "bench/blur_speeds.h"

#include <GL/glew.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "core/value_curves.h"

namespace pwbench {

pw::LinkTable* sourceLinkTable(const std::string& path) {
    // RTLD_NOLOAD finds only a module already in the process, so the table is the live one.
    // dlclose() drops just the reference taken here; the table lasts as long as the module stays
    // loaded.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    auto get = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, pw::kLinkExportName));
    pw::LinkTable* table = get != nullptr ? get() : nullptr;
    dlclose(handle);
    return table;
}

int publishedBlurSamples(const pw::LinkTable* table, const pw::host::Instance& instance) {
    // Without the owner check, another instance's snapshot would be read as this one's.
    if (table == nullptr || table->slots[0].owner != reinterpret_cast<uint64_t>(instance.id())) return 0;
    return pw::styleUniformValues(table->slots[0].snapshot).blurN;
}

Settings blurRowSettings() {
    return {option("Style", "Gradient"), number("Count", 1.0f), number("Softness", 0.0f)};
}

namespace {

// The phase step is the only part of a frame that Speed changes, and it
// grows with speedCurve, so one frame at full Speed tells every other Speed.
BlurSpeeds speedsFrom(const pw::StyleSnapshot& fast) {
    constexpr int kSteps = 4000;
    std::array<float, pw::kMaxBlurSamples + 1> lo, hi;
    // Both start outside 0 to 1 and crossed over, so a count never seen keeps hi below lo and
    // stays -1.
    lo.fill(2.0f);
    hi.fill(-1.0f);
    const float full = pw::speedCurve(1.0f);
    for (int i = 0; i <= kSteps; ++i) {
        const float v = static_cast<float>(i) / kSteps;
        pw::StyleSnapshot s = fast;
        s.phaseStep = fast.phaseStep * (pw::speedCurve(v) / full);
        const int n = pw::styleUniformValues(s).blurN;
        // n indexes both arrays, so counts outside them are skipped.
        if (n < 1 || n > pw::kMaxBlurSamples) continue;
        lo[n] = std::min(lo[n], v);
        hi[n] = std::max(hi[n], v);
    }
    BlurSpeeds out;
    out.fill(-1.0f);
    for (int n = 1; n <= pw::kMaxBlurSamples; ++n) {
        // A count seen from Speed 0.30 to 0.50 gives 0.40, the point furthest from either
        // neighbouring count.
        if (hi[n] >= lo[n]) out[n] = 0.5f * (lo[n] + hi[n]);
    }
    return out;
}

}  // namespace

BlurSpeeds findBlurSpeeds(const std::shared_ptr<pw::host::Module>& source, const pw::LinkTable* table,
                          const pw::host::RenderTarget& target) {
    BlurSpeeds none;
    none.fill(-1.0f);
    auto probe = instantiate(source, target.width(), target.height());
    Settings settings = blurRowSettings();
    settings.push_back(number("Speed", 1.0f));
    settings.push_back(option("Link", "A"));
    // Qualified because std::vector's namespace would otherwise bring std::apply into the lookup.
    if (!pwbench::apply(*probe, settings)) return none;
    double time = 0.0;
    for (int i = 0; i < 3; ++i) {
        probe->setTime(time += 1.0 / 60.0);
        probe->processFrame(target);
    }
    glFinish();
    // A null table gives 0 samples, so it is not dereferenced. A phase step of 0 would stay 0 at
    // every scale and tell the Speeds apart in nothing.
    if (publishedBlurSamples(table, *probe) == 0 || table->slots[0].snapshot.phaseStep == 0.0f) {
        std::fprintf(stderr, "bench: the blur probe's frame cannot be read back from Link A\n");
        return none;
    }
    // The snapshot is used before the probe is destroyed on return.
    return speedsFrom(table->slots[0].snapshot);
}

}  // namespace pwbench
