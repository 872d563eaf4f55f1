// Colour styles evaluated at a point of the style's own frame (uSRes), at uv
// 0..1 over that frame, so a source and an effect following it agree pixel
// for pixel whatever their output sizes. Geometry is in height units: the
// frame is 1 high, x spans +-aspect/2, y points up.
// Every angle-dependent vector arrives from the CPU; per pixel only atan
// (Angular, Circle, Spin) and the sines of Wave and Breath remain.

// A program's preamble defines the switches of its key (STYLE, MODE, LAYOUT,
// LED_PIXELS, BLUR_SAMPLES, FLAT): the values in a specialised program, the
// key's uniforms in the generic one. The palette and uWhite (white as the
// palette's colours see it) arrive through the colour controls already.

// The phase being drawn: uT, or one motion-blur sample of it.
float gT;

// What every motion-blur sample of a pixel shares, worked out once per pixel
// by placeStyle: the place in height units (x spans +-aspect/2, y up), the
// angle around uCenter where the style turns, and 7 Color's place on its
// strip (along it 0..1, across it, the strip's coverage and length in height
// units, the LED's mask).
vec2 gP;
float gAtan;
float gS;
float gA;
float gMask;
float gSlen;
float gLed;

float sAspect() {
    return uSRes.x / max(uSRes.y, 1.0);
}

// Combo Split: the first two colours, either split by one line turning with
// the phase (Count 1) or in Count alternating bands along uDir.
vec3 sSplit(vec2 q) {
    vec3 a = uPal[0];
    vec3 b = uPal[min(1, uPalN - 1)];
    float w = 0.0015 + uSoft * uSoft * uSoft * 0.35;
    float n = max(floor(uCount + 0.5), 1.0);
    if (n <= 1.0) {
        float d = dot(q, uSplitDir) / max(uScale, 0.05);
        return mix(a, b, smoothstep(-w, w, d));
    }
    float d = dot(q, uDir) / (uExt * 2.0) / max(uScale, 0.05);
    float x = d * n - gT * 0.5;
    float tri = abs(fract(x * 0.5) * 2.0 - 1.0);
    return mix(a, b, smoothstep(0.5 - w, 0.5 + w, tri));
}

// Gradient: first colour towards -uDir, last towards +uDir at scale and count 1.
vec3 sLinear(vec2 q) {
    float d = dot(q, uDir) / (uExt * 2.0);
    float t = d / max(uScale, 0.05) * max(uCount, 1.0) + 0.5 + gT * 0.25;
    return palMirror(t, uSoft);
}

// Radial: rings moving outwards; t = 1 at the frame corners at scale and count 1.
vec3 sRadial(vec2 q) {
    float maxd = length(vec2(sAspect(), 1.0) * 0.5);
    float t = length(q) / maxd / max(uScale, 0.05) * max(uCount, 1.0) - gT * 0.25;
    return palMirror(t, uSoft);
}

// Angular: a conic gradient turning an eighth of a turn per phase unit.
vec3 sAngular() {
    float t = (gAtan - uAngle) / TAU + gT * 0.125;
    return palWrap(t * max(floor(uCount + 0.5), 1.0), uSoft);
}

// Dominant, secondary and accent colour over 60 %, 30 % and 10 % of a period.
vec3 band603010(float x) {
    float f = fract(x);
    if (f < 0.6) return uPal[0];
    if (f < 0.9) return uPal[min(1, uPalN - 1)];
    return uPal[min(2, uPalN - 1)];
}

// 60-30-10: a five-tap box filter over the hard bands gives soft edges
// without banding at any softness.
vec3 s603010(vec2 q) {
    float d = dot(q, uDir) / (uExt * 2.0) + 0.5;
    float x = d / max(uScale, 0.05) * max(floor(uCount + 0.5), 1.0) - gT * 0.25;
    float w = uSoft * uSoft * uSoft * 0.1 + 0.0004;
    return (band603010(x - w) + band603010(x - 0.5 * w) + band603010(x) + band603010(x + 0.5 * w) +
            band603010(x + w)) * 0.2;
}

// ---- 7 Color: an LED strip controller's patterns; one phase unit is one colour step.

vec3 col7s(float x, float soft) {
    return mix(palIndex(floor(x)), palIndex(floor(x) + 1.0), stepEase(fract(x), soft));
}

// Black end of every band, anti-aliased over +-aaf; no gap at all up to 0.001.
float gapMask(float f, float gap, float aaf) {
    if (gap <= 0.001) return 1.0;
    return 1.0 - smoothstep(1.0 - gap - aaf, 1.0 - gap + aaf, f);
}

// 7 Color's place: layout -> strip coordinates, then the optional LED
// quantisation. Falling edges are written as 1 - smoothstep with rising
// edges: smoothstep is undefined for edge0 >= edge1.
void placeSevenColor(vec2 uv) {
    vec2 p = gP;
    float aspect = sAspect();
    float px = 1.0 / max(uSRes.y, 1.0);

    // s along the strip 0..1, a across it, mask = coverage, slen = length in height units.
    float s = 0.0;
    float a = 0.0;
    float mask = 1.0;
    float slen = 1.0;
    if (LAYOUT == LAYOUT_FULL) {
        vec2 pc = p - uCenter;
        s = dot(pc, uDir) / (2.0 * uExt) + 0.5;
        a = dot(pc, vec2(-uDir.y, uDir.x));
        slen = 2.0 * uExt;
    } else if (LAYOUT == LAYOUT_STRIP_H || LAYOUT == LAYOUT_STRIP_V) {
        float pos = uStripPos;
        float hw = max(uStripSize, 0.002) * 0.5;
        float along = LAYOUT == LAYOUT_STRIP_H ? uv.x : uv.y;
        float across = LAYOUT == LAYOUT_STRIP_H ? uv.y : uv.x;
        float aau = 1.0 / max(LAYOUT == LAYOUT_STRIP_H ? uSRes.y : uSRes.x, 1.0);
        s = along;
        a = (across - pos) / (2.0 * hw);
        mask = 1.0 - smoothstep(hw - aau, hw + aau, abs(across - pos));
        slen = LAYOUT == LAYOUT_STRIP_H ? aspect : 1.0;
    } else if (LAYOUT == LAYOUT_BORDER) {
        float t = max(uStripSize, 0.002) * 0.25;
        vec2 b = vec2(uv.x * aspect, uv.y);
        float dl = b.x;
        float dr = aspect - b.x;
        float db = b.y;
        float dt = 1.0 - b.y;
        float dmin = min(min(dl, dr), min(db, dt));
        // Clockwise from the top-left corner; a corner's diagonal goes to the edge tested first.
        float perimeter;
        if (dmin == dt) {
            perimeter = b.x;
        } else if (dmin == dr) {
            perimeter = aspect + (1.0 - b.y);
        } else if (dmin == db) {
            perimeter = aspect + 1.0 + (aspect - b.x);
        } else {
            perimeter = 2.0 * aspect + 1.0 + b.y;
        }
        s = perimeter / (2.0 * (aspect + 1.0));
        a = dmin / t - 0.5;
        mask = 1.0 - smoothstep(t - px, t + px, dmin);
        slen = 2.0 * (aspect + 1.0);
    } else {
        vec2 qc = p - uCenter;
        float r = 0.05 + uStripPos * 0.45;
        float t = max(uStripSize, 0.002) * 0.25;
        float dist = length(qc);
        s = gAtan / TAU + 0.5;
        a = (dist - r) / t;
        mask = 1.0 - smoothstep(0.5 * t - px, 0.5 * t + px, abs(dist - r));
        slen = TAU * r;
    }

    // LED pixels: s snaps to the centre of its cell, so each LED shows one colour.
    float led = 1.0;
    if (LED_PIXELS != 0) {
        float n = floor(uPixels);
        float fs = fract(s * n);
        s = (floor(s * n) + 0.5) / n;
        if (LAYOUT == LAYOUT_FULL) {
            led = 1.0 - smoothstep(0.38, 0.5, abs(fs - 0.5));
        } else {
            float cellLen = slen / n;
            float size = max(uStripSize, 0.002);
            float across = LAYOUT == LAYOUT_STRIP_H ? size : (LAYOUT == LAYOUT_STRIP_V ? size * aspect : size * 0.25);
            vec2 lp = vec2((fs - 0.5) * cellLen, a * across);
            float rad = 0.42 * min(cellLen, across);
            led = 1.0 - smoothstep(rad - px, rad + px, length(lp));
        }
    }
    gS = s;
    gA = a;
    gMask = mask;
    gSlen = slen;
    gLed = led;
}

// The mode's colour and brightness at phase gT; the modes that light the
// whole strip in one colour at a time are flat (styleColor).
vec3 s7Color() {
    vec2 p = gP;
    float s = gS;
    float a = gA;
    float slen = gSlen;
    float px = 1.0 / max(uSRes.y, 1.0);
    float bands = max(uBands, 0.05);
    float N = rampCount(uPalN);
    // 1.5 pixels as a fraction of one colour band.
    float aaf = 1.5 * px / max(slen, 0.001) * N * bands;
    vec3 col = vec3(0.0);
    float k = 1.0;
    if (MODE == MODE_RUN) {
        float x = s * N * bands - gT;
        col = col7s(x, uBlend);
        k = gapMask(fract(x), uGap, aaf);
    } else if (MODE == MODE_WAVE) {
        float x = s * N * bands + 0.9 * sin(a * TAU * 1.3 + gT * 0.6) - gT;
        col = col7s(x, uBlend);
        k = gapMask(fract(x), uGap, aaf);
    } else if (MODE == MODE_CHASE) {
        float x = s * bands - gT / N;
        float u = fract(x);
        col = mix(palIndex(floor(x) * 3.0 + floor(gT / N)), uWhite, smoothstep(0.97, 1.0, u) * 0.6);
        float tail = 0.04 + uTail * 0.9;
        k = pow(smoothstep(1.0 - tail, 1.0, u), 1.6);
    } else if (MODE == MODE_RINGS) {
        float x = length(p - uCenter) * N * bands - gT;
        col = col7s(x, uBlend);
        k = gapMask(fract(x), uGap, 1.5 * px * N * bands);
    } else if (MODE == MODE_SPIN) {
        float x = (gAtan / TAU + 0.5) * N * max(floor(bands + 0.5), 1.0) + gT;
        col = col7s(x, uBlend);
        k = gapMask(fract(x), uGap, 0.01);
    } else if (MODE == MODE_SEGMENTS) {
        float nseg = max(floor(N * bands + 0.5), 1.0);
        float x = s * nseg;
        col = palIndex(floor(x) + floor(gT));
        k = gapMask(fract(x), max(uGap, 0.0), aaf / N / bands * nseg);
    } else if (MODE == MODE_TWINKLE) {
        // Twinkle: a grid of square cells over the frame (Full), one row of cells on a strip.
        float cells = max(4.0 * N * bands, 2.0);
        float m = LAYOUT == LAYOUT_FULL ? cells / max(slen, 0.01) : 1.0;
        vec2 id = floor(vec2(s * cells, (a + 0.5) * m));
        float h = hash12(id);
        float ph = fract(h * 7.31 + gT * (0.15 + 0.35 * hash12(id + 3.7)));
        k = pow(1.0 - ph, 1.5 + (1.0 - uTail) * 5.0);
        col = palIndex(h * N + floor(gT * 0.5 + h * 13.0));
    } else {
        col = s < fract(gT) ? palIndex(floor(gT)) : palIndex(floor(gT) - 1.0);
    }
    return col * (k * gMask * gLed);
}

// Works out the pixel's place (gP and what the style reads of it) once.
// Style and layout numbers past the list draw 7 Color and its Circle, as styleColorAt and placeSevenColor do.
void placeStyle(vec2 uv) {
    gP = (uv - 0.5) * vec2(sAspect(), 1.0);
    vec2 q = gP - uCenter;
    bool seven = STYLE < STYLE_SOLID || STYLE >= STYLE_SEVEN_COLOR;
    bool circle = LAYOUT != LAYOUT_FULL && LAYOUT != LAYOUT_STRIP_H && LAYOUT != LAYOUT_STRIP_V && LAYOUT != LAYOUT_BORDER;
    if (STYLE == STYLE_ANGULAR || (seven && (circle || MODE == MODE_SPIN))) gAtan = atan(q.y, q.x);
    if (seven) placeSevenColor(uv);
}

// The style at the placed pixel and phase gT (Solid is always flat).
vec3 styleColorAt() {
    vec2 q = gP - uCenter;
    if (STYLE == STYLE_COMBO_SPLIT) return sSplit(q);
    if (STYLE == STYLE_GRADIENT) return sLinear(q);
    if (STYLE == STYLE_RADIAL) return sRadial(q);
    if (STYLE == STYLE_ANGULAR) return sAngular();
    if (STYLE == STYLE_SIXTY_THIRTY_TEN) return s603010(q);
    return s7Color();
}

// The style at uT, or the average over the phases passed during the frame,
// centred on uT, when the CPU asks for motion blur (never more than MAX_BLUR_SAMPLES).
// A flat frame's one colour is worked out once for the frame on the CPU.
vec3 styleColor(vec2 uv) {
    if (FLAT == FLAT_FRAME) return uFlatColor;
    placeStyle(uv);
    if (FLAT == FLAT_STRIP) return uFlatColor * (gMask * gLed);
    if (BLUR_SAMPLES <= 1) {
        gT = uT;
        return styleColorAt();
    }
    float n = float(BLUR_SAMPLES);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < MAX_BLUR_SAMPLES && i < BLUR_SAMPLES; ++i) {
        gT = uT - uBlurT * ((float(i) + 0.5) / n - 0.5);
        sum += styleColorAt();
    }
    return sum / n;
}
