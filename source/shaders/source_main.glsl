// The source: the style at every pixel (its colours through the colour controls on the CPU), dithered, opaque.
in vec2 vUV;
out vec4 fragColor;

void main() {
    vec3 colour = ditherColor(styleColor(vUV));
    fragColor = vec4(colour, 1.0);
}
