// Shared pieces of the module parameter tests: the expected registration rows
// (with the style block both plug-ins carry), a fixture holding one module and
// one instance, and a checker that walks visibility changes step by step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gl_test.h"

namespace pwtest {

// One host parameter as the information instance should describe it.
struct ParamRow {
    std::string name;
    uint32_t type = 0;
    float defaultValue = 0.0f;
    std::string group;
    bool visible = true;              // by default, and in a new instance
    std::vector<std::string> labels;  // option parameters: element i is labels[i] with value i
    std::vector<uint32_t> separators;
};

constexpr bool kShown = true;
constexpr bool kHidden = false;

ParamRow floatRow(const char* name, float defaultValue, const char* group, bool visible);
ParamRow toggleRow(const char* name, const char* group, bool visible);
ParamRow eventRow(const char* name, const char* group, bool visible);
ParamRow optionRow(const char* name, std::vector<std::string> labels, uint32_t defaultIndex, const char* group,
                   bool visible);
// The four parameters of a colour; only the hue parameter is ever hidden.
void appendColor(std::vector<ParamRow>& rows, const std::string& name, const float (&hsb)[3], const char* group,
                 bool hueVisible);
// A count option ("Auto", "1" to "8") and the slots "<prefix> A" to "<prefix> H";
// the first `slotsShown` slot pickers are shown.
void appendColorSlots(std::vector<ParamRow>& rows, const char* countName, const char* prefix, const char* group,
                      const float (&defaults)[8][3], bool countVisible, int slotsShown);

// A palette option: the custom label, then every built-in palette name in
// table order, with the family starts as separators.
ParamRow paletteRow(const char* name, const char* customLabel, uint32_t defaultIndex, const char* group, bool visible);
extern const std::vector<std::string> kSevenColorSetLabels;
extern const std::vector<std::string> kBpmSyncLabels;

// The 57 rows of the style block. Shown: as a new source shows them
// ("Combo Split" with the two-colour "Combo Royal x Peach"); else all hidden.
std::vector<ParamRow> styleBlockRows(const char* paletteName, bool shown);

// Registration and the visibility of a fresh instance, row by row.
void expectRegistration(const std::shared_ptr<pw::host::Module>& module, pw::host::Instance& instance,
                        const std::vector<ParamRow>& rows);

// One host change and the parameters whose visibility it flips.
struct VisibilityStep {
    const char* name;
    const char* label;  // option label, or null to set `value`
    float value;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

// Applies the steps in order on one instance. Each must flip exactly the
// listed parameters and raise the visibility event for exactly those.
void expectVisibilitySteps(pw::host::Instance& instance, const std::vector<VisibilityStep>& steps);

// a followed by b.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b);

// Value text after a change, optionally preceded by one option choice it depends on.
struct TextCase {
    const char* name;
    float value;
    const char* text;
    const char* option = nullptr;
    const char* label = nullptr;
};

class PluginParamsTest : public GlTest {
protected:
    void open(const std::string& path);
    void TearDown() override;

    uint32_t index(const std::string& name) const;
    std::string display(const std::string& name);
    void expectTexts(const std::vector<TextCase>& cases);

    std::shared_ptr<pw::host::Module> module;
    std::unique_ptr<pw::host::Instance> instance;
};

}  // namespace pwtest
