#version 410 core
// Passes the screen quad through: clip-space position, uv from the bottom-left.
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vTex;
out vec2 vUV;

void main() {
    gl_Position = vPosition;
    vUV = vTex;
}
