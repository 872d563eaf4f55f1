#pragma once

namespace ffgl {

// Loads the GL entry points for the whole module, with a GL context current:
// once they are loaded, later calls just say so; after a failure the next
// call tries again.
bool loadGLEntryPoints();

}  // namespace ffgl
