/*
 * Matches typed names against known ones. findName gives a definite pick or nothing, while
 * closeMatches ranks near misses by edit distance and didYouMean words them for a message. Apart
 * from the exact test that findName makes first, comparisons are made in lower case.
 */
#include "apps/common/names.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace pw::render {
namespace {

// Counts the single-character insertions, deletions and replacements that turn a into b. One row
// is enough: after round i, row[j] is the distance from the first i characters of a to the first j
// of b.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<size_t> findName(const std::string& typed, const std::vector<std::string>& names) {
    const auto exact = std::find(names.begin(), names.end(), typed);
    if (exact != names.end()) return static_cast<size_t>(exact - names.begin());
    const std::string t = lowerCase(typed);
    std::optional<size_t> found;
    for (size_t i = 0; i < names.size(); ++i) {
        if (lowerCase(names[i]) != t) continue;
        // A second match in another case makes the name ambiguous: with "Speed" and "SPEED" known,
        // "speed" picks neither.
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

std::vector<std::string> closeMatches(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::string t = lowerCase(typed);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string& c : candidates) {
        const std::string l = lowerCase(c);
        const size_t d = editDistance(t, l);
        // An empty text is found inside every name, hence the test on t.
        const bool contains = !t.empty() && (l.find(t) != std::string::npos || t.find(l) != std::string::npos);
        // Two edits are allowed, or a third of the typed length if that is more: 12 characters
        // allow 4. A name that contains the text, or is contained in it, scores at most 1 and so
        // comes before two-edit matches.
        if (d <= std::max<size_t>(2, t.size() / 3) || contains)
            scored.emplace_back(contains ? std::min<size_t>(d, 1) : d, c);
    }
    // Stable, so equal scores keep the order of the candidates.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < scored.size() && i < 5; ++i) out.push_back(scored[i].second);
    return out;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates) {
    std::string text;
    for (const std::string& m : closeMatches(typed, candidates)) text += (text.empty() ? "" : ", ") + ("\"" + m + "\"");
    return text.empty() ? text : " Did you mean " + text + "?";
}

}  // namespace pw::render
