// Prelude of every Prismwell fragment program, after the program's preamble
// and the generated definitions (the version line, the enumerations, every
// uniform): the palette readers, the blend curve between neighbouring colours
// and the source's dither.

const float PI = 3.14159265359;
const float TAU = 6.28318530718;

// All 8 entries of uPal are always filled; those at and after uPalN repeat
// the last colour.

// Position hash without trigonometry: multiply, add and fract only.
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.x, p.y, p.x) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float luma(vec3 col) {
    return dot(col, vec3(0.2126, 0.7152, 0.0722));
}

// Blend inside one colour band: soft 0 a hard step at the middle, 0.5 linear,
// 1 eased. The ramp never gets narrower than 0.002 so it stays anti-aliased.
float stepEase(float f, float soft) {
    soft = clamp(soft, 0.0, 1.0);
    if (soft <= 0.5) {
        float w = max(soft * 2.0, 0.002);
        return clamp((f - 0.5) / w + 0.5, 0.0, 1.0);
    }
    return mix(f, f * f * (3.0 - 2.0 * f), (soft - 0.5) * 2.0);
}

// Gradient through the first n colours of pal, t clamped to 0..1; t = 1 is
// exactly the last colour. Shared by the palette and the effect's map colours.
vec3 rampClamp(vec3 pal[8], int n, float t, float soft) {
    if (n <= 1) return pal[0];
    float last = float(n - 1);
    float x = clamp(t, 0.0, 1.0) * last;
    float fi = min(floor(x), last - 1.0);
    int i = int(fi);
    return mix(pal[i], pal[i + 1], stepEase(x - fi, soft));
}

// Cyclic gradient through the first n colours: the last blends back into the first.
vec3 rampWrap(vec3 pal[8], int n, float t, float soft) {
    if (n <= 1) return pal[0];
    float count = float(n);
    float x = fract(t) * count;
    float fi = min(floor(x), count - 1.0);
    int i = int(fi);
    int j = i + 1;
    if (j >= n) j = 0;
    return mix(pal[i], pal[j], stepEase(x - fi, soft));
}

// Gradient through every palette colour, t clamped to 0..1; t = 1 is exactly the last colour.
vec3 palClamp(float t, float soft) {
    return rampClamp(uPal, uPalN, t, soft);
}

// Ping-pong repeat of palClamp, so a scrolling gradient never jumps.
vec3 palMirror(float t, float soft) {
    return palClamp(1.0 - abs(fract(t * 0.5) * 2.0 - 1.0), soft);
}

// Cyclic gradient: the last colour blends back into the first.
vec3 palWrap(float t, float soft) {
    return rampWrap(uPal, uPalN, t, soft);
}

// How many of a palette's 8 entries a count of n puts in use.
float rampCount(int n) {
    return float(clamp(n, 1, 8));
}

// Colour number floor(k) of the first n of pal, wrapping both ways (mod is
// floored: k = -1 is the last colour). Shared by the palette and the effect's
// map colours.
vec3 rampStep(vec3 pal[8], int n, float k) {
    // Half a step off the wrap point: mod(m * n, n) may come out as n where
    // the GPU divides by multiplying with a rounded reciprocal.
    return pal[int(mod(floor(k) + 0.5, rampCount(n)))];
}

// Palette colour of step k, wrapping both ways.
vec3 palIndex(float k) {
    return rampStep(uPal, uPalN, k);
}

// A static dither against 8-bit banding that fades out towards black, so
// black stays exactly 0.
vec3 ditherColor(vec3 col) {
    float peak = max(col.r, max(col.g, col.b));
    col += (hash12(floor(gl_FragCoord.xy)) - 0.5) * (0.9 / 255.0) * smoothstep(0.0, 4.0 / 255.0, peak);
    return clamp(col, 0.0, 1.0);
}
