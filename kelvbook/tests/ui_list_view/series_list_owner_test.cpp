// The owner of the open list: each change is made first and then told once, with its kind
// and position; a position that names no series changes and tells nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelvbook/document/list_sort.h"
#include "kelvbook/ui/list_view/series_list_owner.h"

namespace kelvbook {
namespace {

// Runs each operation of the list owner against a small known list and compares the signals that
// come out with the expected ones. A table gives one operation per row; the recorder turns each
// signal into a line of text holding the list as it stands at that moment, so a signal sent before
// its change would show the old titles. A second test counts calls through follow() and checks
// that they stop when the context object is gone.
object titled(const std::string& title) {
  object o;
  o.set_title(title);
  return o;
}

std::string titles(const series_list& list) {
  std::string out;
  for (const object& o : list) out += o.get_title() + ";";
  return out;
}

// Every notification as "kind position: titles at that moment".
struct recorder {
  explicit recorder(series_list_owner& owner) {
    // Builds one slot per signal kind. It captures the owner, not a copy of the list, because the
    // titles have to be read when the signal arrives.
    auto note = [this, &owner](const char* kind) {
      return [this, &owner, kind](std::size_t position) {
        log.push_back(std::string(kind) + " " + std::to_string(position) + ": " + titles(owner.list()));
      };
    };
    QObject::connect(&owner, &series_list_owner::added, note("added"));
    QObject::connect(&owner, &series_list_owner::changed, note("changed"));
    QObject::connect(&owner, &series_list_owner::removed, note("removed"));
    QObject::connect(&owner, &series_list_owner::reordered,
                     [this, &owner] { log.push_back("reordered: " + titles(owner.list())); });
    QObject::connect(&owner, &series_list_owner::replaced,
                     [this, &owner] { log.push_back("replaced: " + titles(owner.list())); });
  }
  std::vector<std::string> log;
};

TEST(SeriesListOwner, EachChangeIsToldOnceAfterItIsMade) {
  struct row {
    const char* what;
    std::function<bool(series_list_owner&)> change;  // false: the owner refused
    bool done;
    std::vector<std::string> log;
  };
  // Lets operations that cannot be refused share the table's bool signature: it runs them and
  // reports true.
  auto ok = [](auto f) { return [f](series_list_owner& o) { f(o); return true; }; };
  const std::vector<row> rows = {
      {"add", ok([](series_list_owner& o) { EXPECT_EQ(o.add(titled("D")), 3u); }), true, {"added 3: B;C;A;D;"}},
      {"change", [](series_list_owner& o) { return o.change(1, [](object& s) { s.set_title("X"); }); }, true,
       {"changed 1: B;X;A;"}},
      {"change past the end",
       [](series_list_owner& o) { return o.change(3, [](object&) { ADD_FAILURE() << "edited nothing"; }); }, false,
       {}},
      {"remove", [](series_list_owner& o) { return o.remove(0); }, true, {"removed 0: C;A;"}},
      {"remove past the end", [](series_list_owner& o) { return o.remove(3); }, false, {}},
      {"sort", ok([](series_list_owner& o) { o.sort(column_title, 0); }), true, {"reordered: A;B;C;"}},
      {"replace", ok([](series_list_owner& o) { o.replace({titled("Z")}); }), true, {"replaced: Z;"}},
      {"clear", ok([](series_list_owner& o) { o.clear(); }), true, {"replaced: "}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new owner per row, so positions and titles start from B;C;A; whatever the row before did.
    series_list_owner owner;
    owner.replace({titled("B"), titled("C"), titled("A")});
    // Taken before the change, so that the address comparison at the end shows replace, sort and
    // clear work on the same list object.
    const series_list& seen = owner.list();
    // Connected after the setup replace, which would otherwise be the first line of the log.
    recorder rec(owner);
    EXPECT_EQ(r.change(owner), r.done);
    EXPECT_EQ(rec.log, r.log);
    if (!r.done) {
      EXPECT_EQ(titles(seen), "B;C;A;");
    }
    EXPECT_EQ(&seen, &owner.list());  // readers keep reading the same list
  }
}

TEST(SeriesListOwner, AFollowerHearsEveryKindOfChange) {
  series_list_owner owner;
  int heard = 0;
  {
    // The connection lives as long as this object; leaving the inner block destroys it while the
    // owner lives on.
    QObject context;
    owner.follow(&context, [&] { ++heard; });
    owner.add(titled("A"));
    owner.change(0, [](object& s) { s.set_listed(2); });
    // Sorting a single series moves nothing, yet it is told and counts as one of the five.
    owner.sort(column_title, 1);
    owner.remove(0);
    owner.replace({titled("B")});
    owner.remove(5);  // names no series: nothing to hear
    EXPECT_EQ(heard, 5);
  }
  // a follower that is gone hears nothing more
  owner.clear();
  EXPECT_EQ(heard, 5);
}

}  // namespace
}  // namespace kelvbook
