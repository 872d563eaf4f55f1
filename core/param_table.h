// A plug-in's parameters as one compile-time table: a row per parameter with
// everything the code needs to know of it (its name, kind, group, default,
// labels, how its value is shown, the mapping to the unit a frame uses and
// the uniform it feeds). Rows are named by an enum class of the plug-in's own
// whose last enumerator is End, and each row names its enumerator, so a row
// cannot drift from the name the code reads it by. A row's host index is the
// sum of the host parameters the rows before it declare, computed at compile
// time, so no index is ever written by hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/enum_list.h"

namespace pw {

// How a float parameter's value becomes the text the host shows.
enum DisplayKind : int32_t {
    kDisplayDecimal = 0,   // "%.3f"
    kDisplayPercent = 1,   // v x 100 %
    kDisplayPercent2 = 2,  // v x 200 %
    kDisplayDegrees = 3,   // v x 360 deg
    kDisplaySigned = 4,    // (v - 0.5) x 200, signed
    kDisplayByte = 5,      // v x 255
    kDisplayScale = 6,     // x 2^((v - 0.5) x 4)
    kDisplayStops = 7,     // (v - 0.5) x 4 EV
    kDisplaySpeed = 8,     // 0.05 x 400^v, 0 at the bottom
    kDisplayCustom = 9,    // customDisplay()
};

enum class ParamKind : uint8_t {
    Float,
    Toggle,
    Event,
    Option,
    Text,
    Color,       // four host parameters: the hue, "_Sat", "_Bri" and "_Alpha"
    ColorSlots,  // a count option ("Auto", "1" to "8") and eight colours "<prefix> A" to "<prefix> H"
    Block,       // the rows of another table, declared in place
};

constexpr int32_t kColorSlotCount = 8;
// No parameter: a set or colour not declared.
constexpr uint32_t kNoParam = UINT32_MAX;
constexpr uint32_t kColorParamCount = 4;

// Host value (0..1) to the unit a frame uses.
using ValueMap = float (*)(float);

struct OptionList {
    const char* const* labels = nullptr;
    int32_t count = 0;
    const int32_t* groupStarts = nullptr;  // where families of labels begin
    int32_t groupStartCount = 0;
};

struct ParamDef {
    const char* name = nullptr;  // ColorSlots: the count option's name
    ParamKind kind = ParamKind::Float;
    const char* group = nullptr;
    float defaultValue = 0.0f;  // Float and Toggle: the value; Option: the index
    DisplayKind display = kDisplayDecimal;
    OptionList options{};
    float colour[3] = {};                 // Color: its hue, saturation and brightness (alpha 1)
    const float (*colours)[3] = nullptr;  // ColorSlots: the eight slots' hue, saturation and brightness
    const char* slotPrefix = nullptr;     // ColorSlots
    const char* defaultText = nullptr;    // Text
    const ParamDef* blockRows = nullptr;  // Block
    int32_t blockRowCount = 0;
    ValueMap map = nullptr;
    const char* uniform = nullptr;  // the float uniform it feeds, mapped; a name from a uniform list
    // The program stage (a bit of the key's stage set) the frame keeps while
    // the mapped value is not `neutral`; -1: none.
    int32_t stage = -1;
    float neutral = 0.0f;

    // The value as the frame uses it.
    float mapped(float v) const { return map != nullptr ? map(v) : v; }
};

constexpr uint32_t hostParamCount(const ParamDef* rows, int32_t count);

constexpr uint32_t hostParamCount(const ParamDef& row) {
    switch (row.kind) {
        case ParamKind::Color: return kColorParamCount;
        case ParamKind::ColorSlots: return 1 + kColorSlotCount * kColorParamCount;
        case ParamKind::Block: return hostParamCount(row.blockRows, row.blockRowCount);
        default: return 1;
    }
}

constexpr uint32_t hostParamCount(const ParamDef* rows, int32_t count) {
    uint32_t n = 0;
    for (int32_t i = 0; i < count; ++i) n += hostParamCount(rows[i]);
    return n;
}

// ---- Row builders, so a table reads as a list of declarations.

constexpr ParamDef floatParam(const char* name, float defaultValue, const char* group, DisplayKind display,
                              ValueMap map = nullptr) {
    ParamDef d;
    d.name = name;
    d.group = group;
    d.defaultValue = defaultValue;
    d.display = display;
    d.map = map;
    return d;
}

constexpr ParamDef toggleParam(const char* name, bool on, const char* group) {
    ParamDef d;
    d.name = name;
    d.kind = ParamKind::Toggle;
    d.group = group;
    d.defaultValue = on ? 1.0f : 0.0f;
    return d;
}

constexpr ParamDef eventParam(const char* name, const char* group) {
    ParamDef d;
    d.name = name;
    d.kind = ParamKind::Event;
    d.group = group;
    return d;
}

constexpr ParamDef optionParam(const char* name, OptionList options, int32_t defaultIndex, const char* group) {
    ParamDef d;
    d.name = name;
    d.kind = ParamKind::Option;
    d.group = group;
    d.defaultValue = static_cast<float>(defaultIndex);
    d.options = options;
    return d;
}

// An option over an enumeration's labels.
template <class E>
constexpr ParamDef optionParam(const char* name, E defaultChoice, const char* group) {
    return optionParam(name, OptionList{enumLabels<E>().data(), enumCount<E>()}, toInt(defaultChoice), group);
}

constexpr ParamDef textParam(const char* name, const char* defaultText, const char* group) {
    ParamDef d;
    d.name = name;
    d.kind = ParamKind::Text;
    d.group = group;
    d.defaultText = defaultText;
    return d;
}

constexpr ParamDef colorParam(const char* name, float hue, float saturation, float brightness, const char* group) {
    ParamDef d;
    d.name = name;
    d.kind = ParamKind::Color;
    d.group = group;
    d.colour[0] = hue;
    d.colour[1] = saturation;
    d.colour[2] = brightness;
    return d;
}

constexpr ParamDef colorSlotsParam(const char* countName, const char* prefix, const char* group,
                                   const float (&defaults)[kColorSlotCount][3]) {
    ParamDef d;
    d.name = countName;
    d.kind = ParamKind::ColorSlots;
    d.group = group;
    d.colours = defaults;
    d.slotPrefix = prefix;
    return d;
}

template <size_t N>
constexpr ParamDef blockParam(const std::array<ParamDef, N>& rows) {
    ParamDef d;
    d.kind = ParamKind::Block;
    d.blockRows = rows.data();
    d.blockRowCount = static_cast<int32_t>(N);
    return d;
}

// A row that feeds a float uniform (uniform::uName) with its mapped value.
constexpr ParamDef feeds(ParamDef d, const char* uniform) {
    d.uniform = uniform;
    return d;
}

// One row of a table named by E: the enumerator it stands for and its declaration.
template <class E>
struct ParamRow {
    E id;
    ParamDef def;
};

// A table whose rows are named by the enum class E (..., End).
template <class E>
class ParamTable {
public:
    static constexpr size_t kRows = static_cast<size_t>(E::End);
    using Rows = std::array<ParamRow<E>, kRows>;

    // A constant table whose rows are out of order, or short of its enum,
    // or that has an unnamed row, fails to compile.
    constexpr explicit ParamTable(const Rows& rows) : rows_{}, first_{} {
        uint32_t n = 0;
        for (size_t i = 0; i < kRows; ++i) {
            if (rows[i].id != static_cast<E>(i)) throw std::logic_error("row i must name enumerator i");
            rows_[i] = rows[i].def;
            if (rows_[i].kind != ParamKind::Block && rows_[i].name == nullptr) throw std::logic_error("unnamed row");
            first_[i] = n;
            n += hostParamCount(rows_[i]);
        }
        first_[kRows] = n;
    }

    constexpr const ParamDef& operator[](E row) const { return rows_[static_cast<size_t>(row)]; }
    // Host index of the row's first parameter, counted from the table's start.
    constexpr uint32_t offset(E row) const { return first_[static_cast<size_t>(row)]; }
    // Host parameters the whole table declares.
    constexpr uint32_t hostCount() const { return first_[kRows]; }
    constexpr const std::array<ParamDef, kRows>& rows() const { return rows_; }

private:
    std::array<ParamDef, kRows> rows_;
    std::array<uint32_t, kRows + 1> first_;
};

}  // namespace pw
