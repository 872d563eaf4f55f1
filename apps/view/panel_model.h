// PanelModel: the controls a host shows for one plug-in instance, built only
// from what the module answers through plugMain: names, types, groups, option
// labels, value texts and visibility. Colour quartets (a hue parameter and its
// _Sat, _Bri, _Alpha siblings) become one control.
//
// The model is kept in step with the instance the way a host does: the
// visibility, value and display-name events a frame collects update it, and
// the value texts are read again on refresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/instance.h"

namespace pw::view {

enum class ControlKind { Slider, Option, Toggle, Event, Colour, Text };

const char* kindName(ControlKind kind);

struct Control {
    ControlKind kind = ControlKind::Slider;
    std::string name;              // the plug-in's display name (code 51), else its parameter name
    std::vector<uint32_t> params;  // one parameter, or a colour's hue, _Sat, _Bri, _Alpha
    std::vector<float> values;     // host values, one per parameter
    std::string text;              // the value text (code 7), or a text parameter's value
    bool visible = true;
};

struct ControlGroup {
    std::string name;  // empty for parameters outside any group
    std::vector<Control> controls;
};

class PanelModel {
public:
    // Reads the instance's current values, texts and visibility.
    explicit PanelModel(host::Instance& instance);

    const std::vector<ControlGroup>& groups() const { return groups_; }

    // The control that owns a parameter, or null.
    Control* controlOf(uint32_t param);
    // The shown control the panel names so, or null.
    const Control* shownControl(const std::string& name) const;
    // The names of the controls shown.
    std::vector<std::string> shownNames() const;

    // What a frame's collected events say changed.
    void apply(const std::vector<host::EventUpdate>& events);
    // A value the host is about to send (so the widget shows it at once).
    void setValue(uint32_t param, float value);
    void setText(uint32_t param, const std::string& text);
    // Reads the value texts of the visible controls again.
    void refreshTexts();

private:
    void readText(Control& control);

    host::Instance* instance_;
    std::vector<ControlGroup> groups_;
};

}  // namespace pw::view
