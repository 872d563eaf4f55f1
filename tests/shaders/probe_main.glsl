// Test main section: evaluates one function of the shared units per pixel so
// the tests can read its value back. Column x takes the argument uArg[x % uArgN].

in vec2 vUV;
out vec4 fragColor;

uniform int uProbe;
uniform int uArgN;
uniform vec4 uArg[16];

void main() {
    vec4 a = uArg[int(gl_FragCoord.x) % max(uArgN, 1)];
    vec3 col = vec3(0.0);
    if (uProbe == 0) {
        col = styleColor(vUV);
    } else if (uProbe == 1) {
        col = vec3(stepEase(a.x, a.y));
    } else if (uProbe == 2) {
        col = palClamp(a.x, a.y);
    } else if (uProbe == 3) {
        col = palMirror(a.x, a.y);
    } else if (uProbe == 4) {
        col = palWrap(a.x, a.y);
    } else if (uProbe == 5) {
        col = palIndex(a.x);
    } else if (uProbe == 6) {
        col = ditherColor(a.rgb);
    } else if (uProbe == 7) {
        col = palIndex(a.x);
    } else if (uProbe == 8) {
        col = col7s(a.x, a.y);
    } else {
        col = vec3(gapMask(a.x, a.y, a.z));
    }
    fragColor = vec4(col, 1.0);
}
