// The source: the style at every pixel, finished by the colour controls, opaque.
in vec2 vUV;
out vec4 fragColor;

void main() {
    vec3 colour = finishColor(styleColor(vUV));
    fragColor = vec4(colour, 1.0);
}
