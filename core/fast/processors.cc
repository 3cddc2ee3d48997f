// Processor counts from the affinity mask and from cgroup CPU quotas (v2 and v1).
#include "core/fast/processors.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>

namespace xal::processors {

namespace {

constexpr size_t kTextBytes = 512;

// Up to `size` bytes of a small file; empty when it cannot be read.
std::string_view readSmallFile(const char* path, char* text, size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // One read is enough for these small files; whatever lies past `size` bytes is dropped, and the
  // text has no terminating NUL.
  const ssize_t n = ::read(fd, text, size);
  ::close(fd);
  return n > 0 ? std::string_view(text, static_cast<size_t>(n)) : std::string_view{};
}

std::string_view firstLine(std::string_view text) { return text.substr(0, text.find('\n')); }

// The whole text must be one decimal number: empty text, "max" or a trailing line feed makes it
// fail, which the callers turn into "no limit".
bool readNumber(std::string_view text, int64_t* value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc{} && at == end;
}

unsigned wholeProcessors(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  // Rounds up, so that part of a processor counts as one: 150000 over 100000 gives 249999 / 100000
  // = 2, and 50000 over 100000 gives 1, never 0.
  const int64_t whole = (quota + period - 1) / period;
  return whole > 4096 ? 4096u : static_cast<unsigned>(whole);
}

// A plain minimum would be wrong here, since 0 stands for no limit: 0 and 4 give 4, 2 and 4 give
// 2, and only 0 and 0 give 0.
unsigned smallerLimit(unsigned a, unsigned b) {
  if (a == 0) return b;
  return b == 0 || a < b ? a : b;
}

// `file` of the group `group` in the hierarchy mounted at `root`, read into `text`.
std::string_view readGroupFile(std::string_view root, std::string_view group, std::string_view file,
                               char (&text)[kTextBytes]) {
  char path[kTextBytes];
  // Equal lengths are refused too, because the NUL needs the last byte. The empty text returned
  // then reads as no limit, just as a missing file does.
  if (root.size() + group.size() + file.size() >= sizeof path) return {};
  char* at = path + root.copy(path, root.size());
  at += group.copy(at, group.size());
  at += file.copy(at, file.size());
  *at = '\0';
  return firstLine(readSmallFile(path, text, sizeof text));
}

unsigned cpuMaxOf(std::string_view group) {
  char text[kTextBytes];
  return ofCpuMax(readGroupFile("/sys/fs/cgroup", group, "/cpu.max", text));
}

unsigned cfsQuotaOf(std::string_view group) {
  char quota[kTextBytes];
  char period[kTextBytes];
  return ofCfsQuota(readGroupFile("/sys/fs/cgroup/cpu", group, "/cpu.cfs_quota_us", quota),
                    readGroupFile("/sys/fs/cgroup/cpu", group, "/cpu.cfs_period_us", period));
}

// The smallest limit of `group` and of every group above it, up to the root
// of the mount (which is all a container may see of its own group).
unsigned smallestLimitFrom(std::string_view group, unsigned (*limitOf)(std::string_view)) {
  // The root group becomes the empty name, so that its file is read once, directly under the
  // mount.
  if (group == "/") group = {};
  unsigned limit = 0;
  for (;;) {
    const size_t slash = group.rfind('/');
    // For "/a/b" the rounds ask about "/a/b", "/a" and then the empty root, where the loop
    // returns. A name with no slash left counts as the root, so `slash` is a real position
    // whenever the cut below is reached.
    group = slash == std::string_view::npos ? std::string_view{} : group;
    limit = smallerLimit(limit, limitOf(group));
    if (group.empty()) return limit;
    group = group.substr(0, slash);
  }
}

unsigned quotaOfGroups() {
  char cgroups[kTextBytes * 8];
  const std::string_view all = readSmallFile("/proc/self/cgroup", cgroups, sizeof cgroups);
  // Both hierarchies are asked, as a system may mount either or both. A group that is not found
  // comes back empty, so only the root's limit is tried for it.
  return smallerLimit(smallestLimitFrom(groupOf(all, {}), cpuMaxOf),
                      smallestLimitFrom(groupOf(all, "cpu"), cfsQuotaOf));
}

}  // namespace

std::string_view groupOf(std::string_view cgroups, std::string_view controller) {
  while (!cgroups.empty()) {
    const size_t lineFeed = cgroups.find('\n');
    const std::string_view line = cgroups.substr(0, lineFeed);
    cgroups = lineFeed == std::string_view::npos ? std::string_view{} : cgroups.substr(lineFeed + 1);
    // "id:controllers:path", the controllers a comma-separated list; v2's line is "0::path".
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view names = line.substr(first + 1, second - first - 1);
    if (controller.empty()) {
      if (line.substr(0, first) == "0" && names.empty()) return line.substr(second + 1);
      continue;
    }
    while (!names.empty()) {
      const size_t comma = names.find(',');
      // Whole names are compared, so "cpu" is found in "cpu,cpuacct" but not in "cpuset".
      if (names.substr(0, comma) == controller) return line.substr(second + 1);
      names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
  }
  return {};
}

unsigned ofCpuMax(std::string_view cpuMax) {
  const size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return 0;
  int64_t quota = 0;
  int64_t period = 0;
  if (!readNumber(cpuMax.substr(0, space), &quota) || !readNumber(cpuMax.substr(space + 1), &period)) return 0;
  return wholeProcessors(quota, period);
}

unsigned ofCfsQuota(std::string_view quota, std::string_view period) {
  int64_t q = 0;
  int64_t p = 0;
  // A quota of -1 does parse; it is wholeProcessors that turns it into 0.
  if (!readNumber(quota, &q) || !readNumber(period, &p)) return 0;
  return wholeProcessors(q, p);
}

unsigned ofThisProcess() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  unsigned processors = 0;
  // The call fails when the kernel's mask is larger than cpu_set_t; the count of online processors
  // then stands in.
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    processors = static_cast<unsigned>(CPU_COUNT(&allowed));
  } else {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    processors = online > 0 ? static_cast<unsigned>(online) : 1;
  }
  const unsigned quota = quotaOfGroups();
  // A quota can only lower the count: 8 allowed processors with a quota of 2 give 2, while a quota
  // of 16 leaves 8.
  if (quota != 0 && quota < processors) processors = quota;
  return processors > 0 ? processors : 1;
}

}  // namespace xal::processors
