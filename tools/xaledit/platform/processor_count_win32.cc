// The processors of the process's affinity mask, within its processor group.
#include <windows.h>

#include <bitset>

#include "tools/xaledit/platform/processor_count.h"

namespace xal::processor_count {

unsigned ofThisProcess() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) == 0 || process == 0) return 1;
  return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
}

}  // namespace xal::processor_count
