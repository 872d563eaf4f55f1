#include "apps/render/pack/page.h"

#include "apps/common/command_error.h"
#include "pack_page.h"

namespace pw::render {
namespace {

constexpr const char* kDataMark = "@PACK_DATA@";

// JSON inside a <script> element: "</" would end the element early.
std::string scriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            out += "\\u003c";  // '<' is only ever inside a JSON string
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string packPage(const nlohmann::ordered_json& manifest) {
    std::string page = kPackPage;
    const size_t mark = page.find(kDataMark);
    if (mark == std::string::npos) throw failure("the page template has no " + std::string(kDataMark));
    return page.replace(mark, std::string(kDataMark).size(), scriptSafe(manifest.dump()));
}

}  // namespace pw::render
