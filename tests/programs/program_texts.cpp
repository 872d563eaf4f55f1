// pw_program_texts MODULE OUTDIR VALIDATOR: writes the fragment text of every
// program in a covering set of the module's keys (effect or source) to OUTDIR
// and checks each with VALIDATOR (glslangValidator), which rejects GLSL
// beyond 4.10 core that llvmpipe would accept. A failure is named by the
// program's describe(). The set: the generic program; every value of every
// key field at least once, the others at representative values; every
// effect stage alone and all together; every style, and 7 Color in every mode
// on every layout with LED pixels off and on; blur counts 1 to 6; flat
// frames and flat strips.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/shader_variant.h"
#include "effect/effect_program.h"
#include "effect/shaders/effect_fragment.h"
#include "source/shaders/source_fragment.h"
#include "styles/style_program.h"

namespace {

using pw::StyleKey;

// Style keys, as planStyle makes them, that cover the styles unit.
std::vector<pw::ProgramKey<StyleKey>> styleKeys() {
    std::vector<pw::ProgramKey<StyleKey>> keys;
    pw::ProgramKey<StyleKey> frame;
    frame.set(StyleKey::Flat, pw::Flat::Frame);
    keys.push_back(frame);
    for (int32_t style = 1; style < pw::enumCount<pw::Style>(); ++style)
        for (uint32_t blur = 1; blur <= pw::kMaxBlurSamples; ++blur) {
            pw::ProgramKey<StyleKey> k;
            k.set(StyleKey::Style, static_cast<uint32_t>(style));
            k.set(StyleKey::BlurSamples, blur);
            keys.push_back(k);
        }
    for (int32_t layout = 0; layout < pw::enumCount<pw::Layout>(); ++layout)
        for (uint32_t led = 0; led <= 1; ++led) {
            for (int32_t mode = 0; mode < pw::enumCount<pw::Mode>(); ++mode) {
                pw::ProgramKey<StyleKey> k;
                k.set(StyleKey::Style, pw::Style::SevenColor);
                k.set(StyleKey::Mode, static_cast<uint32_t>(mode));
                k.set(StyleKey::Layout, static_cast<uint32_t>(layout));
                k.set(StyleKey::LedPixels, led);
                k.set(StyleKey::BlurSamples, 1u);
                keys.push_back(k);
            }
            pw::ProgramKey<StyleKey> strip;
            strip.set(StyleKey::Flat, pw::Flat::Strip);
            strip.set(StyleKey::Style, pw::Style::SevenColor);
            strip.set(StyleKey::Layout, static_cast<uint32_t>(layout));
            strip.set(StyleKey::LedPixels, led);
            keys.push_back(strip);
        }
    return keys;
}

std::vector<uint64_t> sourceKeys() {
    std::vector<uint64_t> keys = {pw::kGenericProgramKey};
    for (const auto& k : styleKeys()) keys.push_back(k.packed());
    return keys;
}

std::vector<uint64_t> effectKeys() {
    using pw::EffectKey;
    std::vector<uint64_t> keys = {pw::kGenericProgramKey};
    const uint32_t stageCount = static_cast<uint32_t>(pw::enumCount<pw::Stage>());
    const uint32_t allStages = (1u << stageCount) - 1u;
    for (uint32_t stage = 0; stage <= stageCount; ++stage) {
        pw::EffectProgramKey k;
        k.set(EffectKey::Stages, stage < stageCount ? 1u << stage : allStages);
        keys.push_back(k.packed());
    }
    for (int32_t map = 0; map < pw::enumCount<pw::MapMode>(); ++map) {
        pw::EffectProgramKey k;
        k.set(EffectKey::Stages, allStages);
        k.set(EffectKey::MapMode, static_cast<uint32_t>(map));
        keys.push_back(k.packed());
    }
    // The Source Color stage with every Apply and every style key.
    int32_t apply = 0;
    for (const auto& style : styleKeys()) {
        pw::EffectProgramKey k;
        k.set(EffectKey::Source, 1u);
        k.set(EffectKey::Apply, static_cast<uint32_t>(apply++ % pw::enumCount<pw::Apply>()));
        k.set(EffectKey::MapMode, pw::MapMode::GradientMap);
        pw::copyStyleFields(style, k);
        keys.push_back(k.packed());
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pw_program_texts effect|source OUTDIR VALIDATOR\n";
        return 2;
    }
    const std::string module = argv[1], dir = argv[2], validator = argv[3];
    const bool effect = module == "effect";
    if (!effect && module != "source") {
        std::cerr << "unknown module " << module << "\n";
        return 2;
    }
    const char* text = effect ? kEffectFragmentGlsl : kSourceFragmentGlsl;
    int failures = 0;
    int index = 0;
    for (uint64_t key : effect ? effectKeys() : sourceKeys()) {
        const std::string preamble =
            effect ? pw::EffectProgramKey::preamble(key) : pw::ProgramKey<StyleKey>::preamble(key);
        const std::string name =
            effect ? pw::EffectProgramKey::describe("effect", key) : pw::ProgramKey<StyleKey>::describe("source", key);
        const std::string path = dir + "/" + module + "_" + std::to_string(index++) + ".frag";
        std::ofstream(path, std::ios::binary) << pw::variantSource(text, preamble.c_str());
        const std::string command = "\"" + validator + "\" -l -S frag \"" + path + "\" > \"" + path + ".log\" 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::cerr << name << " failed validation (" << path << ", log " << path << ".log)\n";
            std::ifstream log(path + ".log");
            std::cerr << log.rdbuf() << "\n";
            ++failures;
        }
    }
    std::cout << index << " " << module << " programs checked\n";
    return failures == 0 ? 0 : 1;
}
