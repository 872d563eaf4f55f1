#include "source/source_plugin.h"

namespace pw {

PrismwellSource::PrismwellSource() : PWPlugin(false) {}

}  // namespace pw
