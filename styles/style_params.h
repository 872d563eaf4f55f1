// The block of host parameters that describes one colour style, shared by both
// plug-ins: its declaration, the mappings from host values (0..1) to the units
// the style uses, its custom value texts and which rows are shown for which
// style. Everything here runs on the host's thread of the owning instance.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/color_slots.h"
#include "core/value_curves.h"

namespace pw {

class PWPlugin;

enum StyleIndex : int32_t {
    kStyleSolid = 0,
    kStyleComboSplit = 1,
    kStyleGradient = 2,
    kStyleRadial = 3,
    kStyleAngular = 4,
    kStyle603010 = 5,
    kStyle7Color = 6,
};
constexpr int32_t kStyleCount = 7;
constexpr int32_t kModeCount = 12;
constexpr int32_t kLayoutCount = 5;
constexpr int32_t kDirectionCount = 5;
constexpr int32_t kBpmSyncCount = 8;
// Labels of "BPM Sync", shared with the effect's "Map BPM Sync".
inline constexpr std::array<const char*, kBpmSyncCount> bpmSyncLabels{
    "Off", "4 Bars", "2 Bars", "1 Bar", "1/2 Bar", "1 Beat", "1/2 Beat", "1/4 Beat"};

// The 7 Color modes and layouts the relevance rules look at.
constexpr int32_t kModeRings = 6;
constexpr int32_t kModeSpin = 7;
constexpr int32_t kLayoutFull = 0;
constexpr int32_t kLayoutCircle = 4;

// Host-parameter index of every row of the block, -1 until declared.
struct StyleParams {
    int32_t style = -1;
    int32_t palette = -1;
    int32_t colors = -1;
    int32_t mode = -1;
    int32_t layout = -1;
    ColorSlotSet slots;  // registered with the plug-in: must not move once declared
    int32_t speed = -1;
    int32_t direction = -1;
    int32_t bpmSync = -1;
    int32_t spin = -1;
    int32_t reverse = -1;
    int32_t restart = -1;
    int32_t scale = -1;
    int32_t angle = -1;
    int32_t softness = -1;
    int32_t count = -1;
    int32_t bands = -1;
    int32_t blend = -1;
    int32_t gap = -1;
    int32_t tail = -1;
    int32_t ledPixels = -1;
    int32_t stripPos = -1;
    int32_t stripSize = -1;
    int32_t centerX = -1;
    int32_t centerY = -1;
};

// Host parameters one block declares.
constexpr int32_t kStyleParamCount = 57;

// Declares the block at the plug-in's next parameter index (constructors only)
// and fills `params`; the palette row is named `paletteName`.
void declareStyleParams(PWPlugin& plugin, StyleParams& params, const char* paletteName);

// Value mappings from host values (0..1).
float countForStyle(int32_t style, float v);  // a whole number
float bandsFactor(float v);                   // 0.125..8
float gapAmount(float v);                     // 0..0.9
float ledPixelCount(float v);                 // 0, or 4..400
float spinRate(float v);                      // -2..2 turns per second or per sync length
float centerOffset(float v);                  // -0.5..0.5
float angleRadians(float v);                  // 0..2 pi

// The text of Count, Bands, LED Pixels and Spin; nothing for any other index.
std::optional<std::string> styleParamDisplay(const PWPlugin& plugin, const StyleParams& params, uint32_t index,
                                             float v);

// The rows whose change alters which rows of the block are shown.
bool isStyleVisibilityParam(const StyleParams& params, uint32_t index);

// Which shape and motion rows apply to a style.
enum StyleRelevance : int32_t {
    kRelevScale = 1,
    kRelevAngle = 2,
    kRelevCount = 4,
    kRelevCenter = 8,
    kRelevSpin = 16,
    kRelevDirection = 32,
};
int32_t styleRelevance(int32_t style, int32_t mode, int32_t layout);

// Shows the rows and colour slots the current settings use (none unless
// visibleAll); with notify the host is told of every change.
void updateStyleVisibility(PWPlugin& plugin, const StyleParams& params, bool visibleAll, bool notify);

// Keeps the block's colour slots in step with its palette once per frame; true
// when host parameters were rewritten (refresh visibility with notify then).
bool syncStyleColors(PWPlugin& plugin, StyleParams& params);

}  // namespace pw
