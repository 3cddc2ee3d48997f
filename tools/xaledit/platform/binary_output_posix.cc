// On Linux every stream is untranslated already.
#include "tools/xaledit/platform/binary_output.h"

namespace xal::binary_output {

void untranslated(std::FILE*) {}

}  // namespace xal::binary_output
