/*
 * Keeps the pack's state in its folder: one JSON record per clip, from which the manifest and the
 * page are rebuilt. clipFiles() fixes where a clip's files lie, and the reading and writing of
 * records goes through it. packManifest() reads the records afresh from disk, so it also takes in
 * what earlier runs or other shards left. A record counts as a clip only while recordComplete()
 * finds its files.
 */
#include "apps/render/pack/manifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "apps/common/command_error.h"
#include "apps/common/text_file.h"
#include "apps/render/pack/page.h"

namespace pw::render {
namespace {

namespace fs = std::filesystem;

// These must stay the folders that clipFiles() puts in front of its names; writing to one not made
// here would fail.
constexpr const char* kFolders[] = {"clips", "thumbnails", "previews", "presets", "records"};

std::string inPack(const std::string& pack, const std::string& relative) {
    return (fs::path(pack) / relative).string();
}

// A missing file and a damaged one both give nullopt, so a record cut short is treated as a clip
// not yet made.
std::optional<PackJson> readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        return PackJson::parse(in);
    } catch (const PackJson::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool recordComplete(const std::string& pack, const PackJson& record) {
    for (const char* key : {"file", "thumbnail", "preview", "preset"}) {
        std::error_code ec;
        // The order matters: the key must exist and hold a string before get() may read it as a
        // path.
        if (!record.contains(key) || !record[key].is_string() ||
            !fs::is_regular_file(inPack(pack, record[key].get<std::string>()), ec))
            return false;
    }
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(inPack(pack, record["file"].get<std::string>()), ec);
    // The size catches a clip that was cut short or replaced since its record was written. A
    // record without "bytes" is never complete.
    return !ec && record.contains("bytes") && record["bytes"] == bytes;
}

ClipFiles clipFiles(const std::string& id) {
    return {"clips/" + id + ".mov", "thumbnails/" + id + ".png", "previews/" + id + ".webm", "presets/" + id + ".json",
            "records/" + id + ".json"};
}

void makePackFolders(const std::string& pack) {
    for (const char* folder : kFolders) {
        std::error_code ec;
        // A folder that already exists is no error, so a pack can be resumed in place.
        fs::create_directories(inPack(pack, folder), ec);
        if (ec) throw usageError("--out " + pack + ": cannot make " + folder + "/ in it: " + ec.message());
    }
}

std::optional<PackJson> readRecord(const std::string& pack, const std::string& id) {
    return readJson(inPack(pack, clipFiles(id).record));
}

void writeRecord(const std::string& pack, const std::string& id, const PackJson& record) {
    writeTextFile(inPack(pack, clipFiles(id).record), record.dump(2) + "\n");
}

PackJson packManifest(const std::string& pack) {
    std::vector<fs::path> files;
    std::error_code ec;
    // If records/ cannot be opened, the loop has nothing to visit and the manifest comes out with
    // two empty lists.
    for (const fs::directory_entry& e : fs::directory_iterator(inPack(pack, "records"), ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    PackJson manifest = {{"clips", PackJson::array()}, {"left_out", PackJson::array()}};
    for (const fs::path& file : files) {
        const std::optional<PackJson> record = readJson(file);
        if (!record || !record->is_object()) continue;
        // "reason" is asked about first because a look left out has no files and would fail
        // recordComplete(). A record that is neither left out nor complete is skipped without a
        // message.
        if (record->contains("reason")) {
            manifest["left_out"].push_back(*record);
        } else if (recordComplete(pack, *record)) {
            manifest["clips"].push_back(*record);
        }
    }
    return manifest;
}

PackJson writeManifestAndPage(const std::string& pack) {
    const PackJson manifest = packManifest(pack);
    writeTextFile(inPack(pack, "manifest.json"), manifest.dump(2) + "\n");
    writeTextFile(inPack(pack, "index.html"), packPage(manifest));
    return manifest;
}

}  // namespace pw::render
