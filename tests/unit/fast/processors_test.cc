// Processor counts: the quota texts of both cgroup versions, and the count of
// this process, which a quota or an affinity mask may only lower.
#include "core/fast/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

// Feeds literal quota and cgroup texts to the parsers, compares the results with tables, and then
// holds the live count against the kernel's affinity mask. Quota over period is rounded up, so
// 150000 over 100000 gives 2 and 50000 over 100000 gives 1. A result of 0 stands for no usable
// limit: "max", a negative quota, a zero period, a missing or extra word and a stray letter all
// end there.
TEST(Processors, CpuMaxGivesWholeProcessorsRoundedUp) {
  struct Case {
    const char* text;
    unsigned expected;
  };
  const Case cases[] = {
      {"200000 100000", 2},
      {"150000 100000", 2},
      {"50000 100000", 1},
      {"100000 100000", 1},
      {"400000 50000", 8},
      {"max 100000", 0},
      {"", 0},
      {"200000", 0},
      {"-1 100000", 0},
      {"200000 0", 0},
      {"2x0000 100000", 0},
      {"200000 100000 7", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(xal::processors::ofCpuMax(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Processors, CfsQuotaGivesWholeProcessorsRoundedUp) {
  struct Case {
    const char* quota;
    const char* period;
    unsigned expected;
  };
  const Case cases[] = {
      {"300000", "100000", 3}, {"250000", "100000", 3}, {"-1", "100000", 0},
      {"", "100000", 0},       {"300000", "", 0},       {"300000", "0", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xal::processors::ofCfsQuota(c.quota, c.period), c.expected) << c.quota << " / " << c.period;
  }
}

TEST(Processors, GroupOfAControllerOrOfVersionTwo) {
  // The cpu and cpuacct controllers share one line, so either name must find /docker/abc, while
  // cpuse must not match as the beginning of cpuset. An empty controller name selects the 0::
  // line.
  const char* hybrid =
      "12:cpuset:/\n11:cpu,cpuacct:/docker/abc\n1:name=systemd:/init.scope\n0::/user.slice/session-2.scope\n";
  struct Case {
    const char* cgroups;
    const char* controller;
    const char* expected;
  };
  const Case cases[] = {
      {hybrid, "cpu", "/docker/abc"},
      {hybrid, "cpuacct", "/docker/abc"},
      {hybrid, "", "/user.slice/session-2.scope"},
      {hybrid, "cpuse", ""},
      {"0::/\n", "", "/"},
      {"0::/\n", "cpu", ""},
      {"3:cpuacct,cpu:/x\n", "cpu", "/x"},
      {"4:cpuset:/y\n", "cpu", ""},
      {"garbage\n:\n0:", "", ""},
      {"2::/no-newline-at-the-end", "", ""},
      {"", "cpu", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xal::processors::groupOf(c.cgroups, c.controller), c.expected) << c.cgroups << " / " << c.controller;
  }
}

TEST(Processors, ThisProcessHasAtLeastOneAndNoMoreThanItMayRunOn) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const unsigned processors = xal::processors::ofThisProcess();
  EXPECT_GE(processors, 1u);
  // The mask gives an upper bound only: a cgroup quota on the test machine may push the count
  // below it, so an equality would fail there.
  EXPECT_LE(processors, static_cast<unsigned>(CPU_COUNT(&allowed)));
}

}  // namespace
