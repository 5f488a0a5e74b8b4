// The standard templates of the .X format, defined in code: each name with its GUID and
// its members (for reference; the reader keeps fields flat and the loaders read members
// in this order). Files may declare further templates inline; the reader skips those
// declarations, and data objects of templates not listed here keep a zero template GUID.
#pragma once

#include <string_view>

#include "render/xfile/xfile_data.h"

namespace pelagor::xfile {

struct XTemplateInfo {
  std::string_view name;
  std::string_view guid;     // text form
  std::string_view members;  // the declaration's members, for reference
};

// The standard templates, in declaration order.
const std::vector<XTemplateInfo>& standardTemplates();
// The template of that name (names compare case-sensitively), or null.
const XTemplateInfo* findStandardTemplate(std::string_view name);
Guid standardTemplateGuid(std::string_view name);  // zero GUID when unknown

}  // namespace pelagor::xfile
