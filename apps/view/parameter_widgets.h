// The panel's widgets for one plug-in, drawn from its PanelModel: groups as
// collapsible sections, floats as sliders showing the plug-in's value text,
// options as drop-downs, on/off as check boxes, events as buttons, colour
// quartets as one picker. Every edit goes to Viewer::set().
#pragma once

#include "apps/common/module_paths.h"

namespace pw::view {

class Viewer;

void drawParameterWidgets(Viewer& viewer, render::Plugin plugin);

}  // namespace pw::view
