// Built-in colour data of both plug-ins: the palettes, the seven-colour sets of the
// 7 Color style and the option labels built from them. An option index is a table index.
// All of it is constant-initialised (safe to use from static constructors) and read-only on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace pw {

constexpr int32_t kPaletteCount = 63;  // entry 0 is the custom placeholder
constexpr int32_t kSevenColorSetCount = 10;
constexpr int32_t kPaletteSlots = 8;
constexpr int32_t kSevenColors = 7;
static_assert(kPaletteSlots == 8, "uPal and uMapPal in the shaders hold 8 colours");
static_assert(kSevenColors == 7, "the 7 Color style draws 7 colours");

struct PaletteSet {
    const char* name;
    int32_t count;                    // colours in use, 0 only for the custom entry
    float colours[kPaletteSlots][3];  // RGB 0..1; slots from count on repeat the last one in use
};

struct SevenColorSet {
    const char* name;
    float colours[kSevenColors][3];
};

// The colours as 8-bit sRGB, each written once, and what turns them into the tables at compile time.
namespace palette_data {

struct Rgb8 {
    uint8_t r, g, b;
};

// value / 255 to six decimals: the floats the tables have always held, so saved looks render as before.
// The float division rounds that decimal once, the way the compiler reads a literal such as 0.478431f.
constexpr float channel(uint8_t value) {
    const auto millionths = static_cast<int32_t>(value * 1000000.0 / 255.0 + 0.5);
    return static_cast<float>(millionths) / 1000000.0f;
}

constexpr void store(const Rgb8& from, float (&to)[3]) {
    to[0] = channel(from.r);
    to[1] = channel(from.g);
    to[2] = channel(from.b);
}

// Shaders read all eight slots, so the unused ones repeat the last colour in use.
template <std::size_t N>
constexpr PaletteSet palette(const char* name, const Rgb8 (&colours)[N]) {
    static_assert(N >= 2 && N <= kPaletteSlots, "a palette has 2 to 8 colours");
    PaletteSet set{name, static_cast<int32_t>(N), {}};
    for (std::size_t slot = 0; slot < kPaletteSlots; ++slot) store(colours[slot < N ? slot : N - 1], set.colours[slot]);
    return set;
}

// The placeholder for the user's own colours: none in use, white in every slot.
constexpr PaletteSet custom(const char* name) {
    PaletteSet set{name, 0, {}};
    for (auto& slot : set.colours) store({255, 255, 255}, slot);
    return set;
}

template <std::size_t N>
constexpr SevenColorSet sevenColorSet(const char* name, const Rgb8 (&colours)[N]) {
    static_assert(N == kSevenColors, "a seven-colour set has 7 colours");
    SevenColorSet set{name, {}};
    for (std::size_t i = 0; i < N; ++i) store(colours[i], set.colours[i]);
    return set;
}

template <typename Row, std::size_t N>
constexpr std::array<Row, N> toArray(const Row (&rows)[N]) {
    std::array<Row, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = rows[i];
    return out;
}

// Palettes "Rainbow 7" and "LED 7 RGBYCMW" offer the first two seven-colour sets to the other styles.
inline constexpr Rgb8 kRainbow7[] = {{255, 0, 0},   {255, 122, 0}, {255, 230, 0}, {0, 214, 57},
                                     {0, 150, 255}, {46, 43, 255}, {161, 0, 255}};
inline constexpr Rgb8 kLed7[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 0},
                                 {0, 255, 255}, {255, 0, 255}, {255, 255, 255}};

// Hosts save option indices and labels in their compositions: never rename, reorder or recolour.
inline constexpr PaletteSet kPalettes[] = {
    custom("Custom"),
    palette("Combo Royal x Peach", {{84, 42, 82}, {251, 155, 138}}),
    palette("Combo Blue x Lime", {{7, 54, 235}, {200, 255, 44}}),
    palette("Combo Coral x Teal", {{255, 107, 84}, {20, 184, 166}}),
    palette("Combo Navy x Orange", {{20, 33, 61}, {255, 107, 53}}),
    palette("Combo Magenta x Yellow", {{214, 36, 159}, {255, 210, 63}}),
    palette("Combo Emerald x Lavender", {{8, 127, 91}, {191, 162, 219}}),
    palette("Combo Mint x Dark Gray", {{33, 241, 168}, {23, 23, 23}}),
    palette("Combo True Pink x White", {{253, 24, 67}, {255, 249, 250}}),
    palette("Combo Violet x Cyber Lime", {{60, 26, 71}, {182, 255, 0}}),
    palette("Combo Cyprus x Sand", {{0, 71, 65}, {240, 237, 228}}),
    palette("Combo Lime x Canopy", {{228, 253, 151}, {45, 62, 44}}),
    palette("Combo Milky x Mantis", {{255, 253, 241}, {89, 199, 73}}),
    palette("Combo Turmeric x Malt", {{255, 190, 11}, {42, 35, 18}}),
    palette("Combo Silver x Moss", {{20, 20, 20}, {43, 238, 52}}),
    palette("Combo Vulcano x Noturno", {{255, 65, 3}, {0, 22, 33}}),
    palette("Combo Skin x Bridal", {{255, 198, 168}, {116, 26, 47}}),
    palette("60/30/10 Iridescent Glow", {{9, 10, 15}, {230, 34, 184}, {56, 160, 251}}),
    palette("60/30/10 Neon Prism", {{45, 11, 90}, {0, 210, 255}, {224, 38, 232}}),
    palette("60/30/10 Holo Glass", {{216, 167, 201}, {230, 50, 126}, {255, 227, 117}}),
    palette("60/30/10 Velvet Fluid", {{9, 7, 15}, {37, 44, 72}, {168, 59, 137}}),
    palette("60/30/10 Glassmorphism", {{11, 11, 13}, {232, 90, 50}, {83, 75, 130}}),
    palette("60/30/10 Neon Vorticity", {{5, 5, 10}, {0, 34, 229}, {0, 255, 163}}),
    palette("60/30/10 Moss Monolith", {{14, 15, 14}, {123, 154, 56}, {230, 228, 221}}),
    palette("60/30/10 Earthy", {{83, 99, 56}, {90, 131, 162}, {229, 115, 56}}),
    palette("60/30/10 Ethereal Aura", {{90, 156, 164}, {242, 153, 93}, {193, 147, 195}}),
    palette("Gradient Nature Fresh", {{86, 171, 47}, {168, 224, 99}}),
    palette("Gradient Ocean Breeze", {{0, 198, 255}, {0, 114, 255}}),
    palette("Gradient Sunset Vibes", {{255, 65, 108}, {255, 179, 71}}),
    palette("Gradient Lavender Sky", {{131, 96, 195}, {255, 143, 191}}),
    palette("Gradient Warm Horizon", {{255, 126, 95}, {254, 180, 123}}),
    palette("Space Dwarf", {{50, 55, 66}, {80, 97, 115}, {105, 162, 187}, {234, 205, 165}, {134, 57, 93}}),
    palette("Space Bubble", {{74, 60, 74}, {102, 91, 105}, {252, 235, 227}, {241, 166, 178}, {134, 70, 75}}),
    palette("Space Heart", {{73, 165, 235}, {245, 180, 22}, {125, 96, 70}}),
    palette("Space Ghosts", {{79, 60, 72}, {175, 199, 231}, {212, 144, 172}, {251, 216, 245}, {158, 74, 84}}),
    palette("Space Nebula", {{115, 56, 56}, {245, 182, 61}, {158, 219, 246}, {231, 109, 86}, {211, 102, 3}}),
    palette("Space Gemstone", {{30, 42, 54}, {103, 133, 165}, {243, 216, 165}, {225, 238, 214}}),
    palette("Red Snake", {{0, 0, 0}, {253, 4, 63}, {57, 71, 79}, {250, 124, 100}}),
    palette("Red Field", {{69, 0, 14}, {175, 0, 4}, {254, 240, 198}, {208, 144, 96}}),
    palette("Red Swan", {{167, 42, 36}, {240, 244, 227}, {17, 25, 27}, {151, 109, 103}}),
    palette("Red Ember", {{81, 0, 3}, {223, 111, 50}, {1, 2, 0}, {225, 1, 1}}),
    palette("Red Sunset", {{229, 87, 84}, {249, 176, 22}, {26, 28, 33}, {202, 29, 32}}),
    palette("Red Rose", {{19, 18, 17}, {177, 3, 42}, {223, 163, 170}, {133, 154, 162}}),
    palette("Red Sport", {{215, 33, 37}, {67, 71, 72}, {253, 182, 2}, {255, 125, 81}}),
    palette("Clip Flow-y Pastel", {{240, 107, 108},
                                   {5, 36, 189},
                                   {56, 54, 3},
                                   {190, 186, 221},
                                   {147, 158, 186},
                                   {222, 125, 179},
                                   {177, 197, 196},
                                   {72, 0, 26}}),
    palette("Clip Flow-y Dark", {{46, 0, 28},
                                 {111, 70, 76},
                                 {184, 113, 5},
                                 {70, 0, 102},
                                 {60, 12, 50},
                                 {50, 31, 53},
                                 {19, 0, 49},
                                 {160, 151, 234}}),
    palette("Clip Breathing Color", {{230, 57, 70},
                                     {247, 127, 0},
                                     {45, 190, 108},
                                     {30, 111, 217},
                                     {123, 74, 226},
                                     {214, 39, 159},
                                     {245, 154, 184}}),
    palette("Clip Neon Area", {{255, 138, 0},
                               {255, 208, 0},
                               {255, 46, 99},
                               {225, 6, 0},
                               {0, 194, 168},
                               {122, 43, 245},
                               {31, 63, 255},
                               {255, 91, 209}}),
    palette("Clip Psychedelic", {{255, 0, 0},
                                 {255, 128, 0},
                                 {255, 255, 0},
                                 {0, 255, 102},
                                 {0, 229, 255},
                                 {0, 64, 255},
                                 {176, 0, 255},
                                 {255, 0, 180}}),
    palette("Rainbow 7", kRainbow7),
    palette("LED 7 RGBYCMW", kLed7),
    palette("Fire", {{0, 0, 0}, {90, 0, 0}, {208, 0, 0}, {255, 106, 0}, {255, 196, 0}, {255, 247, 214}}),
    palette("Ice", {{0, 8, 20}, {0, 29, 61}, {3, 83, 164}, {0, 180, 216}, {144, 224, 239}, {255, 255, 255}}),
    palette("Vaporwave", {{255, 113, 206}, {1, 205, 254}, {5, 255, 161}, {185, 103, 255}, {255, 251, 150}}),
    palette("Cyberpunk", {{13, 2, 33}, {255, 42, 109}, {5, 217, 232}, {209, 247, 255}}),
    palette("Gold Luxury", {{18, 13, 4}, {107, 78, 22}, {212, 175, 55}, {255, 241, 184}}),
    palette("Tet Red Gold", {{139, 0, 0}, {218, 37, 29}, {255, 215, 0}, {255, 244, 194}}),
    palette("Vietnam Red Yellow", {{218, 37, 29}, {255, 255, 0}}),
    palette("Wedding", {{255, 255, 255}, {248, 215, 218}, {232, 180, 184}, {201, 162, 39}}),
    palette("Christmas", {{179, 0, 27}, {11, 102, 35}, {255, 215, 0}, {255, 255, 255}}),
    palette("Deep Ocean", {{3, 4, 94}, {0, 119, 182}, {0, 180, 216}, {144, 224, 239}}),
    palette("Club Neon", {{18, 0, 43}, {255, 0, 200}, {143, 0, 255}, {0, 240, 255}}),
    palette("Mono White", {{0, 0, 0}, {255, 255, 255}}),
};

inline constexpr SevenColorSet kSevenColorSets[] = {
    sevenColorSet("Rainbow 7", kRainbow7),
    sevenColorSet("LED 7 RGBYCMW", kLed7),
    sevenColorSet(
        "Neon 7",
        {{255, 46, 99}, {255, 138, 0}, {255, 242, 0}, {57, 255, 20}, {0, 240, 255}, {61, 90, 254}, {213, 0, 249}}),
    sevenColorSet("Pastel 7", {{255, 143, 163},
                               {255, 184, 112},
                               {255, 240, 122},
                               {155, 246, 168},
                               {143, 216, 255},
                               {169, 166, 255},
                               {227, 166, 255}}),
    sevenColorSet(
        "Warm 7",
        {{255, 0, 51}, {255, 61, 0}, {255, 109, 0}, {255, 145, 0}, {255, 196, 0}, {255, 64, 129}, {213, 0, 0}}),
    sevenColorSet(
        "Cool 7",
        {{0, 229, 255}, {0, 176, 255}, {41, 98, 255}, {101, 31, 255}, {170, 0, 255}, {0, 191, 165}, {29, 233, 182}}),
    sevenColorSet("Fire 7",
                  {{48, 0, 0}, {139, 0, 0}, {208, 0, 0}, {255, 69, 0}, {255, 140, 0}, {255, 196, 0}, {255, 245, 192}}),
    sevenColorSet(
        "Ice 7",
        {{0, 18, 51}, {2, 62, 125}, {3, 83, 164}, {0, 150, 199}, {72, 202, 228}, {173, 232, 244}, {255, 255, 255}}),
    sevenColorSet(
        "Tet 7",
        {{200, 16, 46}, {255, 215, 0}, {255, 77, 0}, {255, 244, 194}, {225, 6, 0}, {255, 179, 0}, {255, 23, 68}}),
    sevenColorSet(
        "Club 7",
        {{255, 0, 200}, {143, 0, 255}, {0, 240, 255}, {255, 0, 85}, {61, 0, 255}, {0, 255, 157}, {255, 255, 255}}),
};

static_assert(kPaletteCount == 1 + 62 && std::size(kPalettes) == std::size_t{kPaletteCount},
              "the custom entry and 62 palettes");
static_assert(kSevenColorSetCount == 10 && std::size(kSevenColorSets) == std::size_t{kSevenColorSetCount},
              "10 seven-colour sets");

}  // namespace palette_data

inline constexpr std::array<PaletteSet, kPaletteCount> builtinPalettes = palette_data::toArray(palette_data::kPalettes);
inline constexpr std::array<SevenColorSet, kSevenColorSetCount> sevenColorSets =
    palette_data::toArray(palette_data::kSevenColorSets);

using PaletteLabels = std::array<const char*, kPaletteCount>;

// The label of entry 0 differs per parameter ("Custom (own colors)", "Custom (Color + Colorize)");
// the other 62 are the palette names.
PaletteLabels paletteLabels(const char* customLabel);

extern const std::array<const char*, kSevenColorSetCount> sevenColorSetNames;

// Index of the palette called name. A name not in the table throws, so naming a missing palette
// in a constant expression does not compile.
constexpr int32_t paletteIndex(std::string_view name) {
    for (std::size_t i = 0; i < builtinPalettes.size(); ++i)
        if (std::string_view(builtinPalettes[i].name) == name) return static_cast<int32_t>(i);
    throw std::out_of_range("no palette of that name");
}

// Index of the first palette whose name begins with prefix; throws like paletteIndex when there is none.
constexpr int32_t firstPaletteStartingWith(std::string_view prefix) {
    for (std::size_t i = 0; i < builtinPalettes.size(); ++i)
        if (std::string_view(builtinPalettes[i].name).substr(0, prefix.size()) == prefix)
            return static_cast<int32_t>(i);
    throw std::out_of_range("no palette name with that prefix");
}

// Where the families of palette names begin, handed to the host with the labels. The last family
// is mixed: the seven-colour palettes, then the rest.
inline constexpr std::array<int32_t, 7> paletteGroupStarts{
    firstPaletteStartingWith("Combo "), firstPaletteStartingWith("60/30/10 "), firstPaletteStartingWith("Gradient "),
    firstPaletteStartingWith("Space "), firstPaletteStartingWith("Red "),      firstPaletteStartingWith("Clip "),
    paletteIndex("Rainbow 7")};

}  // namespace pw
