// What a pack holds, told by the files it wrote. Every clip done leaves a
// record, records/ID.json, written last, once its clip, thumbnail, preview
// and preset are whole: a run or a shard resumes from them, and the manifest
// and the page are made from whichever are there.
//
// PACK/manifest.json: {"clips": [record...], "left_out": [{look, palette, style, reason}...]}
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pw::render {

using PackJson = nlohmann::ordered_json;

// Where a clip's files go in the pack, relative to it.
struct ClipFiles {
    std::string clip, thumbnail, preview, preset, record;
};
ClipFiles clipFiles(const std::string& id);

// The folders clipFiles() names, made where missing. Throws a usage
// CommandError when the pack folder cannot take them.
void makePackFolders(const std::string& pack);

// The clip's record, if one was written and reads as JSON.
std::optional<PackJson> readRecord(const std::string& pack, const std::string& id);
void writeRecord(const std::string& pack, const std::string& id, const PackJson& record);

// Whether every file the record names is there, its clip of the size recorded.
bool recordComplete(const std::string& pack, const PackJson& record);

// The manifest of every record whose files are all there, clips and looks
// left out each in the order of their ids.
PackJson packManifest(const std::string& pack);

// Writes manifest.json and index.html; returns the manifest.
PackJson writeManifestAndPage(const std::string& pack);

}  // namespace pw::render
