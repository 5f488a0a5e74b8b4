#include "engine/storage/object_notice.h"

#include <utility>
#include <vector>

namespace {

struct Listeners {
  std::vector<std::pair<int, ObjectNoticeFn>> list;
  int next_id = 1;
  int depth = 0;  // notices under way: removal only clears the entry then
};

// Never destroyed: objects of static lifetime may announce their end after the
// listeners' own statics are gone.
Listeners& TheListeners() {
  static auto* listeners = new Listeners;
  return *listeners;
}

}  // namespace

int AddObjectNoticeListener(ObjectNoticeFn fn) {
  Listeners& l = TheListeners();
  const int id = l.next_id++;
  l.list.emplace_back(id, std::move(fn));
  return id;
}

void RemoveObjectNoticeListener(int id) {
  Listeners& l = TheListeners();
  for (auto it = l.list.begin(); it != l.list.end(); ++it) {
    if (it->first != id) continue;
    if (l.depth > 0)
      it->second = nullptr;
    else
      l.list.erase(it);
    return;
  }
}

void NoticeObjectGone(const void* gone) {
  Listeners& l = TheListeners();
  if (l.list.empty() || !gone) return;
  ++l.depth;
  // By index: a listener may add entries (they are not told of this notice).
  const std::size_t count = l.list.size();
  for (std::size_t i = 0; i < count && i < l.list.size(); ++i) {
    if (!l.list[i].second) continue;
    ObjectNoticeFn fn = l.list[i].second;  // a copy: the entry may be cleared meanwhile
    fn(gone);
  }
  if (--l.depth == 0) std::erase_if(l.list, [](const auto& entry) { return !entry.second; });
}
