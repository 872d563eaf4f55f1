// Names as users type them: parameter names, option labels, codecs. What
// was typed picks its name exactly, else in any case when only one name
// reads so; a miss lists the names that look close.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pw::render {

// Lower case, as names are compared.
std::string lowerCase(std::string s);

// The position of the name typed picks, if one does.
std::optional<size_t> findName(const std::string& typed, const std::vector<std::string>& names);

// Up to five candidates that look like what was typed, closest first.
std::vector<std::string> closeMatches(const std::string& typed, const std::vector<std::string>& candidates);

// " Did you mean "a", "b"?" for the close matches, or nothing when none is close.
std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace pw::render
