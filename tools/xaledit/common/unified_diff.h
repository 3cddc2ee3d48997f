// A unified diff of a table before and after its fixes, line by line, for
// `xaledit fix --diff` (patch and git apply read it).
#pragma once

#include <string>
#include <string_view>

namespace xal::unified_diff {

// The hunks that turn `before` into `after`, under the headers "--- LABEL"
// and "+++ LABEL"; empty when the two are the same.
std::string unified(std::string_view before, std::string_view after, const std::string& label);

}  // namespace xal::unified_diff
