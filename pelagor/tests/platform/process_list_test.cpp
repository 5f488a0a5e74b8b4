#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/native_path.h"
#include "platform/process_list.h"

TEST(ProcessList, ListsThisProcessWithItsProgramFileAndUserInIdOrder) {
  const std::vector<ProcessEntry> list = ListProcesses();
  ASSERT_FALSE(list.empty());
  bool found = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(list[i - 1].pid, list[i].pid);
    }
    if (list[i].pid == ::getpid()) {
      found = true;
      EXPECT_EQ(list[i].module_path, RunningProgramPath());
      EXPECT_EQ(list[i].uid, static_cast<int>(::getuid()));
    }
  }
  EXPECT_TRUE(found);

  int calls = 0;
  EXPECT_EQ(EnumerateProcesses([&](int pid, int task, const std::string&, int pid2) {
              EXPECT_EQ(pid, pid2);
              EXPECT_EQ(task, 0);
              return ++calls < 2;  // stops when the callback says so
            }),
            1);
  EXPECT_EQ(calls, 2);
}
