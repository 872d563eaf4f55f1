// The panel's widgets for one plug-in, drawn from its PanelModel: groups as
// collapsible sections, floats as sliders showing the plug-in's value text,
// options as drop-downs, on/off as check boxes, events as buttons, colour
// quartets as one picker with a hex field. Every edit goes to Viewer::set();
// typed values are read as --set reads them (a refusal goes to status).
#pragma once

#include <string>

#include "apps/common/module_paths.h"

namespace pw::view {

class Viewer;

void drawParameterWidgets(Viewer& viewer, render::Plugin plugin, std::string& status);

}  // namespace pw::view
