/*
 * Holds the opened pack and a borrowed pointer to a data file's bundle, and answers name lookups
 * from the pack first.
 */
#include "engine/datapack/package_set.h"

#include "engine/project/project.h"

bool CPackageSet::OpenPack(const std::uint8_t* image, std::size_t length) {
  // Close also drops the data bundle pointer, so SetDataBundle has to follow OpenPack.
  Close();
  open_ = image && pack_.Read(image, length, true);
  if (!open_) pack_.Clear();
  return open_;
}

void CPackageSet::Close() {
  pack_.Clear();
  data_ = nullptr;
  open_ = false;
}

const std::uint8_t* CPackageSet::FindFile(std::string_view name, int* size) const {
  if (!open_ || !CProject::PlayerMode()) return nullptr;
  if (const std::uint8_t* data = pack_.FindFile(name, size)) return data;
  return data_ ? data_->FindFile(name, size) : nullptr;
}

CPackageSet& ThePackageSet() {
  static CPackageSet set;
  return set;
}
