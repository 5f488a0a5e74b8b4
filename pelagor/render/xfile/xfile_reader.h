// The .X file reader: turns the bytes of a file into a tree of data objects.
//
// Accepted: the 16-byte header "xof " + version ("0302" or "0303") + encoding ("txt ",
// "bin ", "tzip", "bzip") + float size ("0032" or "0064"). The compressed forms are
// inflated first (xfile_mszip.h), then read as text or binary.
//
// Rules the reader follows:
// - Template declarations (`template Name { <GUID> ... }`) are parsed for balance and
//   skipped; the standard templates are known in code (xfile_templates.h).
// - Data objects of any template are read the same way: template name, optional object
//   name, `{`, optional GUID, then values, nested objects and references, `}`. Values are
//   kept flat (see XFields); separators are not significant. Unknown templates are kept
//   like any other with a zero template GUID, so callers skip them without error.
// - A reference `{ Name }` (optionally with a GUID) resolves to the named object: top-level
//   objects first, then nested ones in file order. An unresolved reference keeps its name
//   and a null object; the loaders decide whether that is an error.
// - Limits: nesting depth kMaxDepth, at most kMaxObjects data objects, every binary count
//   and string length checked against the bytes that remain, text strings must close.
// - Comments in text files start with '#' or "//" and run to the end of the line.
// - The bytes are pulled through a sliding window (xfile_source.h) and compressed blocks
//   are inflated as they are reached, so the file is never held whole in memory; byte
//   offsets of compressed files count in the inflated data.
// Any fault throws XFileError with what and where (line, or byte offset); nothing is
// returned then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "render/xfile/xfile_data.h"

namespace pelagor::xfile {

constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxObjects = 250'000;
constexpr std::uint64_t kMaxFileSize = 512ull << 20;

// Parses a whole file held in memory.
std::unique_ptr<XFileDocument> parseXFile(std::span<const std::uint8_t> bytes);
// Reads a regular file (at most kMaxFileSize bytes) and parses it.
std::unique_ptr<XFileDocument> parseXFile(const std::filesystem::path& path);

}  // namespace pelagor::xfile
