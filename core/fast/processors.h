// How many processors' worth of time a run may use: the processors it may run
// on, fewer when a CPU quota of its control group allows less time than that.
#pragma once

#include <string_view>

namespace xal::processors {

// The processors this process may run on, less any quota's share; at least 1.
unsigned ofThisProcess();

// This process's group in /proc/self/cgroup text `cgroups`: that of the v1
// hierarchy with `controller`, or with an empty one the v2 group; empty when
// there is none.
std::string_view groupOf(std::string_view cgroups, std::string_view controller);

// Whole processors' worth of time in a cgroup v2 "cpu.max" text ("200000 100000",
// a part rounded up); 0 when it sets no limit ("max 100000") or cannot be read.
unsigned ofCpuMax(std::string_view cpuMax);

// The same for cgroup v1's "cpu.cfs_quota_us" and "cpu.cfs_period_us" texts;
// 0 for no limit (a quota of -1).
unsigned ofCfsQuota(std::string_view quota, std::string_view period);

}  // namespace xal::processors
