// The reader's and writer's host of the document tests, which records every call, and the
// day the tests take as today.
#pragma once

#include <string>
#include <vector>

#include "kelvbook/document/list_file.h"

namespace kelvbook::testing {

// Records every call of the reader and writer hosts in order.
class recording_host : public list_read_host, public list_write_host {
 public:
  std::vector<std::string> calls;
  int progress_maximum = -1;
  int last_position = -1;
  std::vector<std::string> groups_added;
  std::size_t grid_rows = 0;
  list_summary summary;
  int overdue = 0;

  void not_a_list(const std::string&) override { calls.push_back("not_a_list"); }
  void progress_show(int maximum) override {
    progress_maximum = maximum;
    calls.push_back("progress_show");
  }
  void progress_position(int position) override { last_position = position; }
  void progress_hide() override { calls.push_back("progress_hide"); }
  void group_name_added(const std::string& name) override { groups_added.push_back(name); }
  void refill_grid(const series_list& list) override {
    grid_rows = list.size();
    calls.push_back("refill_grid");
  }
  void show_summary(const list_summary& s) override {
    summary = s;
    calls.push_back("show_summary");
  }
  void list_opened(const std::string&, const list_summary&) override { calls.push_back("list_opened"); }
  void overdue_lendings(int count) override {
    overdue = count;
    calls.push_back("overdue_lendings");
  }
  void update_recent_files(const std::string&) override { calls.push_back("update_recent_files"); }
};

inline const list_date test_today{15, 6, 2025};

}  // namespace kelvbook::testing
