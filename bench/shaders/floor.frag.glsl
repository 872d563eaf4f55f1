#version 410 core
// The floor of the frame-cost table: what any pass over the picture costs, one
// texture read and one write per pixel, drawn with the plug-ins' own quad.
uniform sampler2D InputTexture;
in vec2 vUV;
out vec4 fragColor;

void main() {
    fragColor = texture(InputTexture, vUV);
}
