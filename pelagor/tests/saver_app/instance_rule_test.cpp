/*
 * Checks the single-copy rule on process lists written by hand, so no process has to be started.
 * CountInstances turns a list and the asking process's id into counts, and MayRun decides from
 * those counts and an install flag.
 */
#include <gtest/gtest.h>

#include "saver/app/instance_rule.h"

namespace {

TEST(InstanceRule, NamesOfTheProgramsCopies) {
  EXPECT_TRUE(IsProgramCopyPath("C:\\Savers\\Quorb Reef.scr"));
  EXPECT_FALSE(IsProgramCopyPath("C:\\Savers\\quorb_tank.scr"));
  EXPECT_TRUE(IsProgramCopyPath("c:\\tools\\vstl.exe"));
  EXPECT_TRUE(IsProgramCopyPath("/opt/pelagor/bin/pelagor"));
  // Neither a folder called pelagor nor a file name that merely begins with it makes a path a
  // copy.
  EXPECT_FALSE(IsProgramCopyPath("/work/pelagor/tests/pelagor_app_tests"));
  EXPECT_FALSE(IsProgramCopyPath(""));
}

TEST(InstanceRule, TheFirstListedCopyRuns) {
  const std::vector<ProcessEntry> two = {
      {10, "/usr/bin/bash"}, {20, "/opt/bin/pelagor"}, {30, "/opt/bin/pelagor"}};
  struct Case {
    int own;
    bool install;
    // Both processes count two copies, so the place in the list decides: 20 comes first and runs,
    // 30 is refused unless the install flag is set.
    bool runs;
  } cases[] = {{20, false, true}, {30, false, false}, {30, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    const InstanceCount count = CountInstances(c.own, &two);
    EXPECT_EQ(count.matching, 2);
    EXPECT_EQ(MayRun(count, c.install), c.runs);
  }
}

TEST(InstanceRule, OnlyTheCopiesOfTheSameUserCount) {
  const std::vector<ProcessEntry> shared = {
      {10, "/opt/bin/pelagor", 1001}, {20, "/opt/bin/pelagor", 1000}, {30, "/opt/bin/pelagor", 1001}};
  struct Case {
    int own;
    int matching;
    // Process 20 is the only one of user 1000, so it runs although 10 is listed before it. Process
    // 30 shares user 1001 with 10 and comes second.
    bool runs;
  } cases[] = {{20, 1, true}, {30, 2, false}, {10, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    const InstanceCount count = CountInstances(c.own, &shared);
    EXPECT_EQ(count.matching, c.matching);
    EXPECT_EQ(MayRun(count, false), c.runs);
  }
  // Without its own entry the user is not known: every process counts.
  EXPECT_EQ(CountInstances(40, &shared).matching, 3);
}

TEST(InstanceRule, EachProcessCountsOnceAndStrangersFollowTheSameRule) {
  // A saver whose path holds both names is still one process.
  const std::vector<ProcessEntry> lone = {{5, "c:\\quorb\\VSTL.EXE"}};
  InstanceCount count = CountInstances(5, &lone);
  EXPECT_EQ(count.matching, 1);
  EXPECT_TRUE(MayRun(count, false));

  // A copy under another name runs when no copy is listed, or exactly one before it.
  const std::vector<ProcessEntry> none = {{1, "/sbin/init"}, {9, "/tmp/renamed"}};
  EXPECT_TRUE(MayRun(CountInstances(9, &none), false));
  const std::vector<ProcessEntry> before = {{2, "/a/pelagor"}, {9, "/tmp/renamed"}};
  EXPECT_TRUE(MayRun(CountInstances(9, &before), false));
  // One copy is listed here too, but after process 9, and that place alone turns the answer to no.
  const std::vector<ProcessEntry> after = {{9, "/tmp/renamed"}, {12, "/a/pelagor"}};
  EXPECT_FALSE(MayRun(CountInstances(9, &after), false));
}

}  // namespace
