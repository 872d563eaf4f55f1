// --script FILE: the viewer driven line by line, for tests and demos. Each
// command does what a person does with the window, through the same code:
//
//   set [source|effect] NAME=VALUE a change, in the forms prismwell-render --set takes;
//                                  without a plug-in, to the one on the current tab
//   type [source|effect] NAME=TEXT text typed into the control the panel shows as NAME (a
//                                  slider's Ctrl+click field, a colour's hex field)
//   show source|effect|both        which previews the window shows
//   input card|source|picture      what the effect recolours
//   tab source|effect              which plug-in's parameters the panel shows
//   frames N                       N frames, 1/60 s apart while playing
//   bpm B | tap | play | pause | restart
//   screenshot FILE.png            the whole window as shown
//   save-frame source|effect FILE.png   a plug-in's last frame (the S key)
//   save-preset FILE.json          the settings made so far (the P key)
//   colors #RRGGBB,...             brand colours as both plug-ins' palettes, as --colors
//   palette-from PICTURE           the picture's palette, as --palette-from
//   panel FILE.json                the panel's model and the layout
//   key S|P                        a key pressed in the window
//   quit
//
// Blank lines and lines starting with # are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/module_paths.h"
#include "apps/common/oklab.h"

namespace pw::view {

struct ScriptCommand {
    enum class Verb {
        Set,
        Type,
        Show,
        Input,
        Tab,
        Frames,
        Bpm,
        Tap,
        Play,
        Pause,
        Restart,
        Screenshot,
        SaveFrame,
        SavePreset,
        Colors,
        PaletteFrom,
        Panel,
        Key,
        Quit
    };
    int line = 0;
    Verb verb = Verb::Quit;
    std::optional<render::Plugin> plugin;  // a set or type line's is the current tab's when it names none
    std::string argument;                  // the setting, the choice, or the file
    double number = 0.0;                   // frames or BPM
    std::vector<render::Rgb8> colours;     // a colors or palette-from line's, read with the script
};

struct Script {
    std::string path;
    std::vector<ScriptCommand> commands;
    // "FILE:LINE: " for messages about a command.
    std::string where(const ScriptCommand& command) const;
};

// Reads and checks the commands' shape; throws a usage CommandError naming
// the file and line. The current tab is the source's until a tab line.
Script readScript(const std::string& path);

// How messages about a set or type line name it: "set source", "type effect".
std::string settingFlag(const ScriptCommand& command);

}  // namespace pw::view
