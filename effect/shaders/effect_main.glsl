// The effect: a fixed chain of colour stages on the straight colour of the one
// input pixel at this place, premultiplied again at the end so alpha passes
// through. The program's preamble defines the switches of its key: STAGES
// (one bit per STAGE_ the frame keeps), MAP_MODE (Off when the map leaves the
// picture as it is), SOURCE (the Source Color stage on) and APPLY, as values
// in a specialised program, which the compiler folds, and as the key's
// uniforms in the generic one.
#define STAGE(stage) ((STAGES & (1 << (stage))) != 0)

in vec2 vUV;
out vec4 fragColor;

uniform sampler2D InputTexture;
// uMaxUV: the picture may fill only part of a padded texture. All 8 entries of
// uMapPal are filled; those from uMapPalN on repeat the last colour in use.

vec4 tex(vec2 uv) {
    return texture(InputTexture, clamp(uv, 0.0, 1.0) * uMaxUV);
}

// Gradient through every map colour, t clamped to 0..1.
vec3 mapPal(float t, float soft) {
    return rampClamp(uMapPal, uMapPalN, t, soft);
}

// Cyclic gradient: the last map colour blends back into the first.
vec3 mapWrap(float t, float soft) {
    return rampWrap(uMapPal, uMapPalN, t, soft);
}

// Map colour number floor(k), wrapping both ways (k = -1 is the last colour).
vec3 mapCol7(float k) {
    return rampStep(uMapPal, uMapPalN, k);
}

// The "Color" blend (hue and saturation from one colour, luminance from
// another) with the 0.3, 0.59, 0.11 weights.
float blendLum(vec3 col) {
    return dot(col, vec3(0.3, 0.59, 0.11));
}

vec3 clipColor(vec3 col) {
    float l = blendLum(col);
    float n = min(col.r, min(col.g, col.b));
    float x = max(col.r, max(col.g, col.b));
    if (n < 0.0) col = l + (col - l) * l / max(l - n, 0.00001);
    if (x > 1.0) col = l + (col - l) * (1.0 - l) / max(x - l, 0.00001);
    return col;
}

vec3 setLum(vec3 col, float l) {
    return clipColor(col + (l - blendLum(col)));
}

void main() {
    vec4 src = tex(vUV);
    float a = src.a;
    vec3 col = a > 0.0 ? src.rgb / a : vec3(0.0);

    if (STAGE(STAGE_INVERT)) col = 1.0 - col;
    if (STAGE(STAGE_EXPOSURE)) col *= uExposure;
    if (STAGE(STAGE_CONTRAST)) col = (col - 0.5) * uContrast + 0.5;
    col = max(col, 0.0);
    if (STAGE(STAGE_DARKEN)) {
        // Everything at or below d goes black; 1 stays 1.
        float d = uDarken * 0.6;
        col = max(col - d, 0.0) / (1.0 - d);
    }
    if (STAGE(STAGE_GAMMA)) col = pow(col, vec3(1.0 / uGamma));
    if (STAGE(STAGE_GAIN)) col *= uGain;
    if (STAGE(STAGE_TEMPERATURE)) col *= vec3(1.0 + 0.3 * uTemp, 1.0, 1.0 - 0.3 * uTemp);
    if (STAGE(STAGE_TINT)) col *= vec3(1.0 + 0.15 * uTint, 1.0 - 0.3 * uTint, 1.0 + 0.15 * uTint);
    if (STAGE(STAGE_SATURATION)) {
        float l = luma(col);
        col = mix(vec3(l), col, uSat);
    }
    col = max(col, 0.0);
    if (STAGE(STAGE_HUE)) col = max(uHueM * col, 0.0);
    if (STAGE(STAGE_COLORIZE)) {
        float lc = clamp(luma(col), 0.0, 1.0);
        vec3 ramp = lc < 0.5 ? mix(vec3(0.0), uColorize, lc * 2.0) : mix(uColorize, vec3(1.0), (lc - 0.5) * 2.0);
        col = mix(col, ramp, uColorizeMix);
    }
    if (STAGE(STAGE_COLOR)) col = mix(col, col * uColor, uColorMix);

    if (SOURCE != 0) {
        // The palette arrives through a followed source's Color Out already (it is linear).
        vec3 s = clamp(styleColor(vUV), 0.0, 1.0);
        vec3 r;
        if (APPLY == APPLY_COLORIZE) {
            // Black through the style colour to white, driven by the picture's luma.
            float lc = clamp(luma(col), 0.0, 1.0);
            r = lc < 0.5 ? s * (lc * 2.0) : mix(s, vec3(1.0), (lc - 0.5) * 2.0);
        } else if (APPLY == APPLY_MULTIPLY) {
            r = col * s;
        } else if (APPLY == APPLY_HUE) {
            r = setLum(s, clamp(blendLum(col), 0.0, 1.0));
        } else {
            r = s;
        }
        col = mix(col, r, uSrcMix);
    }

    if (MAP_MODE != MAP_MODE_OFF) {
        float lm = clamp(luma(col), 0.0, 1.0);
        vec3 m;
        if (MAP_MODE == MAP_MODE_DUOTONE) {
            m = mix(uMapPal[0], uMapPal[max(uMapPalN - 1, 0)], smoothstep(0.0, 1.0, lm));
        } else if (MAP_MODE == MAP_MODE_GRADIENT_MAP) {
            m = mapPal(lm, uMapSoft);
        } else if (MAP_MODE == MAP_MODE_POSTERIZE) {
            m = uMapPal[int(min(floor(lm * float(uMapPalN)), float(uMapPalN - 1)))];
        } else {
            // Position from the centre in picture heights; the runs keep the dark parts dark.
            vec2 p = (vUV - 0.5) * vec2(uRes.x / max(uRes.y, 1.0), 1.0);
            if (MAP_MODE == MAP_MODE_SEVEN_COLOR_RUN) {
                float x = dot(p, uMapDir) * rampCount(uMapPalN) - uMapPhase;
                m = mix(mapCol7(floor(x)), mapCol7(floor(x) + 1.0), stepEase(fract(x), uMapSoft)) * lm;
            } else {
                float x = dot(p, uMapDir) * 7.0 - uMapPhase;
                m = mapWrap(x / 7.0, uMapSoft) * lm;
            }
        }
        col = mix(col, m, uMapMix);
    }

    if (STAGE(STAGE_BLACKOUT)) col *= 1.0 - uBlackout;
    col = clamp(col, 0.0, 1.0);
    fragColor = vec4(col * a, a);
}
