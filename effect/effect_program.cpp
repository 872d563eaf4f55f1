#include "effect/effect_program.h"

#include <string>

#include "core/shader_variant.h"
#include "effect/shaders/effect_fragment.h"
#include "styles/style_program.h"

namespace pw {

namespace {

// Key layout, low bits first.
constexpr uint32_t kMapShift = 13, kSourceShift = 16, kApplyShift = 17, kStyleShift = 19;
static_assert(enumCount<Stage>() <= static_cast<int32_t>(kMapShift));
static_assert(enumCount<MapMode>() <= 8 && enumCount<Apply>() <= 4);

uint32_t field(uint64_t key, uint32_t shift, uint32_t bits) {
    return static_cast<uint32_t>(key >> shift) & ((1u << bits) - 1u);
}

std::string effectPreamble(uint64_t key) {
    std::string preamble = "#define PW_SPECIALISED 1\n";
    appendDefine(preamble, "PW_SRC", field(key, kSourceShift, 1));
    appendDefine(preamble, "PW_STAGES", field(key, 0, kMapShift));
    appendDefine(preamble, "PW_MAP_MODE", field(key, kMapShift, 3));
    appendDefine(preamble, "PW_APPLY", field(key, kApplyShift, 2));
    appendStylePreamble(preamble, field(key, kStyleShift, kStyleKeyBits));
    return preamble;
}

}  // namespace

std::unique_ptr<const ProgramUniforms> lookupEffectProgramUniforms(uint32_t program) {
    auto u = std::make_unique<EffectProgramUniforms>();
    u->effect = lookupEffectUniforms(program);
    u->style = lookupStyleUniforms(program);
    u->rows.lookup(kEffectParams, program);
    return u;
}

uint64_t effectProgramKey(const EffectProgramChoice& c) {
    uint64_t key = c.stages | static_cast<uint64_t>(toInt(c.map)) << kMapShift;
    if (c.source)
        key |= uint64_t{1} << kSourceShift | static_cast<uint64_t>(toInt(c.apply)) << kApplyShift |
               static_cast<uint64_t>(c.styleKey) << kStyleShift;
    return key;
}

const ProgramRecipe kEffectProgramRecipe{kEffectFragmentGlsl, effectPreamble, lookupEffectProgramUniforms};

}  // namespace pw
