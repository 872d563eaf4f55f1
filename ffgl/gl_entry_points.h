#pragma once

namespace ffgl {

// Loads the GL entry points for the whole module on the first call, with a GL
// context current; later calls return the first call's answer.
bool loadGLEntryPoints();

}  // namespace ffgl
