// The source: the style at every pixel, finished by the colour controls, opaque.
in vec2 vUV;
out vec4 fragColor;

void main() {
#if FLAT_STYLE
    // One colour for the whole frame, styled and finished on the CPU: only the dither is per pixel.
    vec3 colour = ditherColor(uFlatFinished);
#else
    vec3 colour = finishColor(styleColor(vUV));
#endif
    fragColor = vec4(colour, 1.0);
}
