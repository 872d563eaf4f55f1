// prismwell-render params: every parameter of a plug-in as a host sees it
// (index, name, type, default, value text at the default, group, option
// labels), as plain text or as the Markdown of docs/parameters.md.
#pragma once

#include <ostream>
#include <vector>

#include "apps/common/module_paths.h"
#include "apps/common/session.h"

namespace pw::render {

void listParams(const Session& session, const std::vector<Plugin>& plugins, bool markdown, std::ostream& out);

}  // namespace pw::render
