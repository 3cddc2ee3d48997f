// Comparing two looks at a file, the same on every system.
#include "tools/xaledit/platform/target_file.h"

namespace xal::target_file {

namespace {

// Some file systems keep modification times in steps of two seconds.
constexpr int64_t kClockStepSeconds = 2;

}  // namespace

bool sameStamp(const XalFileStamp& then, const XalFileStamp& now) {
  if (then.exists != now.exists) return false;
  if (!then.exists) return true;
  return then.device == now.device && then.inode == now.inode && then.size == now.size &&
         then.modifiedSeconds == now.modifiedSeconds && then.modifiedNanoseconds == now.modifiedNanoseconds &&
         then.changedSeconds == now.changedSeconds && then.changedNanoseconds == now.changedNanoseconds;
}

bool stampTooRecent(const XalFileStamp& stamp) {
  return stamp.exists && stamp.modifiedSeconds + kClockStepSeconds >= stamp.lookedAtSeconds;
}

}  // namespace xal::target_file
