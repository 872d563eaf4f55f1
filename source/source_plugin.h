// PrismwellSource: the colour generator. Fills its output with an animated
// colour style, finished by Brightness, Saturation and Hue Shift, and offers
// what it shows on Link A to D.
#pragma once

#include <cstdint>
#include <string>

#include "core/plugin.h"
#include "core/style_snapshot.h"
#include "source/source_params.h"
#include "source/source_program.h"
#include "styles/style_clock.h"
#include "styles/style_params.h"
#include "styles/style_uniforms.h"

namespace pw {

class PrismwellSource : public PWPlugin {
public:
    PrismwellSource();
    ~PrismwellSource() override;

    uint32_t glSetup(const FFGLViewportStruct& viewport) override;
    uint32_t glTeardown() override;
    uint32_t processFrame(const ProcessOpenGLStruct& frame) override;
    std::string customDisplay(uint32_t index, float value) override;
    void onParamChanged(uint32_t index) override;

private:
    void publish();

    StyleBlock style;

    StyleSnapshot snapshot = initialStyleSnapshot();
    StyleClock styleClock;
    int32_t lastLink = -1;
};

}  // namespace pw
