/*
 * Builds a Jet 4 database as a list of 4096-byte pages in memory and writes them out in one go.
 * For each table, column offsets are worked out first, then a writer packs the rows into byte
 * strings, sending long memos to pages of their own, and finally spreads the rows over data pages.
 * Page numbers are handed out while rows are packed and are stored inside them, so pages must be
 * appended in exactly the order in which they were numbered. The catalog comes last, because its
 * rows hold the page number of each table's definition.
 */
#include "jet4_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace kelvbook::testing {

namespace {

constexpr std::size_t page_size = 4096;
constexpr std::size_t data_header = 14;  // up to and with the row count
constexpr std::uint8_t type_ole = 0x0B;

using page = std::array<unsigned char, page_size>;

// Little-endian whatever the host's byte order; bits above the low 16 are dropped.
void put16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}
void append16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void append32(std::string& s, std::uint32_t v) {
  append16(s, v & 0xFFFF);
  append16(s, v >> 16);
}

// Only 0x80 to 0x9F differ from Latin-1: 0x80 gives high[0], 0x20AC, while 0xE9 stays 0xE9.
std::uint32_t unicode_of(unsigned char c) {
  static constexpr std::array<std::uint16_t, 32> high = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}

// Windows-1252 text in the form Jet 4 stores it.
std::string encode_text(const std::string& text, bool compress) {
  bool compressible = compress;
  // The compressed form keeps one byte per character, so one character above 0xFF, such as 0x80
  // (0x20AC), puts the whole text in the two-byte form. A zero byte does the same.
  for (unsigned char c : text)
    if (c == 0 || unicode_of(c) > 0xFF) compressible = false;
  std::string out;
  if (compressible) {
    out = "\xFF\xFE";
    out += text;
    return out;
  }
  for (unsigned char c : text) append16(out, unicode_of(c));
  return out;
}

// The whole text must be the number: "12x", " 12", "+12" and the empty text all throw, as does a
// value beyond long long.
long long to_integer(const std::string& text) {
  long long v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size())
    throw std::invalid_argument("not a whole number: " + text);
  return v;
}

double to_real(const std::string& text) {
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size())
    throw std::invalid_argument("not a number: " + text);
  return v;
}

std::uint8_t type_code(const jet_column& c) { return static_cast<std::uint8_t>(c.type); }

bool is_fixed(std::uint8_t type) {
  return type != static_cast<std::uint8_t>(jet_type::text) && type != static_cast<std::uint8_t>(jet_type::memo) &&
         type != type_ole;
}

int fixed_size(std::uint8_t type) {
  switch (type) {
    case 0x01:
      return 0;  // yes/no lives in the null mask
    case 0x02:
      return 1;
    case 0x03:
      return 2;
    case 0x04:
    case 0x06:
      return 4;
    default:
      return 8;
  }
}

// Where a column's value sits in a row: fixed_offset counts from the start of the fixed area and
// matters only for fixed columns, var_index only for the others. The length is 0 for memo and OLE
// columns.
struct column_layout {
  std::string name;
  std::uint8_t type;
  int length;  // bytes
  bool fixed;
  int fixed_offset = 0;
  int var_index = 0;
};

struct table_layout {
  std::vector<column_layout> columns;
  int fixed_bytes = 0;
  int var_columns = 0;
};

// Fixed columns are laid end to end and variable ones numbered, both in column order. Long
// integer, text(255), integer give fixed offsets 0 and 4, six fixed bytes, and var_index 0 with a
// length of 510, two bytes per character.
table_layout layout_of(const std::vector<std::pair<std::string, std::pair<std::uint8_t, int>>>& columns) {
  table_layout t;
  for (const auto& [name, column_type] : columns) {
    column_layout c;
    c.name = name;
    c.type = column_type.first;
    c.fixed = is_fixed(c.type);
    if (c.fixed) {
      c.length = fixed_size(c.type);
      c.fixed_offset = t.fixed_bytes;
      t.fixed_bytes += c.length;
    } else {
      c.length = c.type == static_cast<std::uint8_t>(jet_type::text) ? column_type.second * 2 : 0;
      c.var_index = t.var_columns++;
    }
    t.columns.push_back(c);
  }
  return t;
}

// The pages of one table after its definition page and its usage map page.
class table_writer {
 public:
  table_writer(const table_layout& layout, std::uint32_t tdef_page, const jet_options& options)
      : layout_(layout), tdef_page_(tdef_page), options_(options) {}

  // Packs a row; long memos go to long-value pages numbered from `next_page`.
  void add_row(const std::vector<jet_value>& values, std::uint32_t& next_page) {
    if (values.size() != layout_.columns.size()) throw std::invalid_argument("row of the wrong width");
    const std::size_t n = layout_.columns.size();
    std::string fixed(static_cast<std::size_t>(layout_.fixed_bytes), '\0');
    std::vector<std::string> var(static_cast<std::size_t>(layout_.var_columns));
    std::string mask((n + 7) / 8, '\0');
    for (std::size_t i = 0; i < n; ++i) {
      const column_layout& c = layout_.columns[i];
      const jet_value& v = values[i];
      bool present = v.has_value();
      // A yes/no column has no bytes of its own: its mask bit is the value, so null, "0" and the
      // empty text all read as no.
      if (c.type == 0x01) present = v && *v != "0" && !v->empty();
      // A set bit means not null. Column 9 is bit 1 of byte 1.
      if (present) mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
      // A null leaves zeros in the fixed area or an empty piece in the variable one; the mask bit
      // tells it from a real zero or empty text.
      if (!v || c.type == 0x01) continue;
      unsigned char* f = reinterpret_cast<unsigned char*>(fixed.data()) + c.fixed_offset;
      switch (c.type) {
        case 0x02:
          f[0] = static_cast<unsigned char>(to_integer(*v));
          break;
        case 0x03:
          // The low 16 bits in two's complement, so -1 is stored as FF FF.
          put16(f, static_cast<std::uint32_t>(to_integer(*v)) & 0xFFFF);
          break;
        case 0x04:
          put32(f, static_cast<std::uint32_t>(to_integer(*v)));
          break;
        case 0x06: {
          // The bit pattern goes through an integer so that put32 fixes the byte order.
          const float x = static_cast<float>(to_real(*v));
          std::uint32_t bits;
          std::memcpy(&bits, &x, 4);
          put32(f, bits);
          break;
        }
        case 0x07:
        case 0x08: {
          const double x = to_real(*v);
          std::uint64_t bits;
          std::memcpy(&bits, &x, 8);
          put32(f, static_cast<std::uint32_t>(bits));
          put32(f + 4, static_cast<std::uint32_t>(bits >> 32));
          break;
        }
        case 0x0A:
          var[static_cast<std::size_t>(c.var_index)] = encode_text(*v, options_.compress_text);
          break;
        case 0x0C:
          var[static_cast<std::size_t>(c.var_index)] = memo_field(*v, next_page);
          break;
        default:
          break;  // OLE: always null here
      }
    }
    // Row order: column count, fixed area, variable data, its end, offsets, variable count, mask.
    // A long integer and the uncompressed text "ab" take 2 + 4 + 4 bytes, then the end 10, the
    // offset 6, the count 1 and one mask byte, 17 in all.
    std::string row;
    append16(row, static_cast<std::uint32_t>(n));
    row += fixed;
    std::vector<std::uint32_t> offsets;
    for (const std::string& value : var) {
      offsets.push_back(static_cast<std::uint32_t>(row.size()));
      row += value;
    }
    if (layout_.var_columns > 0) {
      // The size is taken before the two bytes are appended, so it is where the data stops.
      append16(row, static_cast<std::uint32_t>(row.size()));  // end of the variable data
      // Last column first: a reader going backwards from the row's end meets the mask, the count
      // and then the offset of variable column 0. Each value ends where the next one starts, so an
      // empty value repeats the next offset.
      for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) append16(row, *it);
      append16(row, static_cast<std::uint32_t>(var.size()));
    }
    row += mask;
    // The limit is 4080 bytes, what an empty page holds besides its header and one row offset.
    // data_pages relies on it: a larger row would never fit and its outer loop would not end.
    if (row.size() > page_size - data_header - 2) throw std::invalid_argument("row larger than a page");
    rows_.push_back(std::move(row));
  }

  const std::vector<page>& long_value_pages() const { return lval_; }
  std::size_t row_count() const { return rows_.size(); }

  // The data pages holding every row, in order.
  std::vector<page> data_pages() const {
    std::vector<page> pages;
    std::size_t i = 0;
    while (i < rows_.size()) {
      page p{};
      p[0] = 0x01;
      p[1] = 0x01;
      put32(&p[4], tdef_page_);
      std::size_t end = page_size;
      std::size_t count = 0;
      // Rows fill the page from its end downwards while their offsets grow up from byte 14; the
      // test keeps the two from meeting. The cap of 255 lets a row number fit the low byte of a
      // row pointer.
      while (i < rows_.size() && count < 255 && rows_[i].size() + data_header + 2 * (count + 1) <= end) {
        end -= rows_[i].size();
        std::memcpy(&p[end], rows_[i].data(), rows_[i].size());
        put16(&p[data_header + 2 * count], static_cast<std::uint32_t>(end));
        ++count;
        ++i;
      }
      put16(&p[12], static_cast<std::uint32_t>(count));
      // Free bytes between the offsets and the lowest row: two rows of 100 bytes leave end at 3896
      // and 3896 - 14 - 4 = 3878 free.
      put16(&p[2], static_cast<std::uint32_t>(end - data_header - 2 * count));
      pages.push_back(p);
    }
    return pages;
  }

 private:
  // A data page with a single row, marked "LVAL" where a table's page has its definition page
  // number. The content must be at most 4080 bytes, or the start would wrap below zero.
  page lval_page(std::string_view content) {
    page p{};
    p[0] = 0x01;
    p[1] = 0x01;
    std::memcpy(&p[4], "LVAL", 4);
    const std::size_t start = page_size - content.size();
    std::memcpy(&p[start], content.data(), content.size());
    put16(&p[12], 1);
    put16(&p[14], static_cast<std::uint32_t>(start));
    put16(&p[2], static_cast<std::uint32_t>(start - data_header - 2));
    return p;
  }

  std::string memo_field(const std::string& text, std::uint32_t& next_page) {
    // Texts over 1024 bytes are kept in the two-byte form even when compression is on.
    const std::string data = encode_text(text, options_.compress_text && text.size() <= 1024);
    std::string field;
    // Each memo field starts with 12 bytes: length with flags, row pointer, zero. The top bit says
    // that the data follows in the row itself, so the pointer stays 0.
    if (data.size() <= options_.inline_memo) {
      append32(field, static_cast<std::uint32_t>(data.size()) | 0x80000000u);
      append32(field, 0);
      append32(field, 0);
      return field + data;
    }
    constexpr std::size_t room = page_size - data_header - 2;
    if (data.size() <= room) {  // one long-value row holds it all
      append32(field, static_cast<std::uint32_t>(data.size()) | 0x40000000u);
      // A pointer is the page number shifted by eight with the row in the low byte; row 0 of page
      // 7 is 0x700.
      append32(field, next_page << 8);
      append32(field, 0);
      lval_.push_back(lval_page(data));
      // Must advance once per page pushed to lval_, since later pointers and the table's first
      // data page are taken from it.
      ++next_page;
      return field;
    }
    // a chain of rows, each with the pointer to the next one
    append32(field, static_cast<std::uint32_t>(data.size()));
    append32(field, next_page << 8);
    append32(field, 0);
    // Four bytes of each row go to the next pointer, leaving 4076. A memo of 10000 bytes starting
    // at page 7 becomes pieces of 4076, 4076 and 1848 with the pointers 0x800, 0x900 and 0.
    const std::size_t chunk = room - 4;
    for (std::size_t at = 0; at < data.size(); at += chunk) {
      const bool last = at + chunk >= data.size();
      std::string content;
      // next_page is still the page being filled, so the next piece lies one further; 0 ends the
      // chain.
      append32(content, last ? 0 : (next_page + 1) << 8);
      content += data.substr(at, chunk);
      lval_.push_back(lval_page(content));
      ++next_page;
    }
    return field;
  }

  // Held by reference: the layout must outlive the writer.
  const table_layout& layout_;
  std::uint32_t tdef_page_;
  jet_options options_;
  std::vector<std::string> rows_;
  std::vector<page> lval_;
};

// The definition is a 63-byte head, 25 bytes per column, then the names in the same order, each
// after its byte length, and an end mark of 0xFFFF. The head is filled last, as its length field
// needs the final position.
page definition_page(const table_layout& t, std::size_t rows, bool system, std::uint32_t map_page) {
  page p{};
  p[0] = 0x02;
  p[1] = 0x01;
  std::size_t pos = 63;
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const column_layout& c = t.columns[i];
    unsigned char* e = &p[pos];
    e[0] = c.type;
    put16(e + 5, static_cast<std::uint32_t>(i));
    put16(e + 7, static_cast<std::uint32_t>(c.var_index));
    put16(e + 9, static_cast<std::uint32_t>(i));
    if (c.type == 0x0A || c.type == 0x0C) put16(e + 11, 0x0409);  // general sort order
    e[15] = static_cast<unsigned char>((c.fixed ? 0x01 : 0x00) | 0x02);
    put16(e + 21, static_cast<std::uint32_t>(c.fixed_offset));
    // Yes/no is declared one byte long though it takes none in the fixed area.
    put16(e + 23, static_cast<std::uint32_t>(c.type == 0x01 ? 1 : c.length));
    pos += 25;
  }
  for (const column_layout& c : t.columns) {
    const std::string name = encode_text(c.name, false);
    // The second 2 keeps room for the end mark.
    if (pos + 2 + name.size() + 2 > page_size) throw std::invalid_argument("table definition larger than a page");
    put16(&p[pos], static_cast<std::uint32_t>(name.size()));
    std::memcpy(&p[pos + 2], name.data(), name.size());
    pos += 2 + name.size();
  }
  put16(&p[pos], 0xFFFF);
  pos += 2;
  put16(&p[2], static_cast<std::uint32_t>(page_size - pos - 8));
  // The length leaves out the page's first eight bytes.
  put32(&p[8], static_cast<std::uint32_t>(pos - 8));
  put32(&p[16], static_cast<std::uint32_t>(rows));
  p[40] = system ? 0x53 : 0x4E;
  put16(&p[41], static_cast<std::uint32_t>(t.columns.size()));
  put16(&p[43], static_cast<std::uint32_t>(t.var_columns));
  put16(&p[45], static_cast<std::uint32_t>(t.columns.size()));
  // the usage map and the free-space map: row 0 of the map page
  put32(&p[55], map_page << 8);
  put32(&p[59], map_page << 8);
  return p;
}

// A page whose one row is an inline usage map of `count` data pages from `first`.
page map_page(std::uint32_t first, std::size_t count) {
  std::string map;
  map += '\0';
  append32(map, count ? first : 0);
  // Bit i stands for page first + i, so the data pages must be consecutive. Ten pages give the
  // bytes FF 03; none give a start page of 0 and one zero byte.
  std::string bits(count / 8 + 1, '\0');
  for (std::size_t i = 0; i < count; ++i) bits[i / 8] = static_cast<char>(bits[i / 8] | (1 << (i % 8)));
  map += bits;
  if (map.size() > page_size - data_header - 2) throw std::invalid_argument("usage map larger than a page");
  page p{};
  p[0] = 0x01;
  p[1] = 0x01;
  const std::size_t start = page_size - map.size();
  std::memcpy(&p[start], map.data(), map.size());
  put16(&p[12], 1);
  put16(&p[14], static_cast<std::uint32_t>(start));
  put16(&p[2], static_cast<std::uint32_t>(start - data_header - 2));
  return p;
}

// The RC4 key stream the header of page 0 is masked with.
void mask_header(page& p) {
  const std::array<unsigned char, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
  std::array<unsigned char, 256> s{};
  for (int i = 0; i < 256; ++i) s[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  unsigned j = 0;
  for (unsigned i = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  unsigned x = 0, y = 0;
  for (std::size_t k = 0; k < 128; ++k) {
    x = (x + 1) & 0xFF;
    y = (y + s[x]) & 0xFF;
    std::swap(s[x], s[y]);
    p[0x18 + k] ^= s[(s[x] + s[y]) & 0xFF];
  }
}

page header_page() {
  page p{};
  p[1] = 0x01;
  std::memcpy(&p[4], "Standard Jet DB", 15);
  // Lies before the masked range and so stays readable as it is.
  p[0x14] = 0x01;  // Jet 4
  put16(&p[0x3C], 1252);
  put16(&p[0x6E], 0x0409);
  mask_header(p);
  return p;
}

}  // namespace

std::string jet4_file(const std::vector<jet_table>& tables, const jet_options& options) {
  // pages 0 header, 1 catalog usage map, 2 catalog definition, 3 catalog rows; then per
  // table its definition, its usage map, its long values and its data pages
  std::vector<page> pages(4);
  std::vector<std::uint32_t> definitions;
  for (const jet_table& table : tables) {
    std::vector<std::pair<std::string, std::pair<std::uint8_t, int>>> columns;
    for (const jet_column& c : table.columns) columns.push_back({c.name, {type_code(c), c.length}});
    const table_layout layout = layout_of(columns);
    const auto tdef = static_cast<std::uint32_t>(pages.size());
    // Long values start after the definition and the usage map. With tdef 4 and two long-value
    // pages these are 6 and 7, and next ends at 8, the first data page.
    std::uint32_t next = tdef + 2;
    table_writer writer(layout, tdef, options);
    for (const auto& row : table.rows) writer.add_row(row, next);
    const std::vector<page> data = writer.data_pages();
    // Waits until the rows are packed, because it stores their count.
    pages.push_back(definition_page(layout, writer.row_count(), false, tdef + 1));
    pages.push_back(map_page(next, data.size()));
    // Long-value pages go before data pages; swapping the loops would break the memo pointers and
    // the usage map.
    for (const page& p : writer.long_value_pages()) pages.push_back(p);
    for (const page& p : data) pages.push_back(p);
    definitions.push_back(tdef);
  }
  // the catalog
  const table_layout catalog = layout_of({{"Id", {0x04, 0}},
                                          {"ParentId", {0x04, 0}},
                                          {"Name", {0x0A, 128}},
                                          {"Type", {0x03, 0}},
                                          {"Flags", {0x04, 0}},
                                          {"LvProp", {type_ole, 0}}});
  table_writer objects(catalog, 2, options);
  // The catalog has no memo column, so add_row takes no page from this counter.
  std::uint32_t unused = 0;
  for (std::size_t i = 0; i < tables.size(); ++i)
    objects.add_row({std::to_string(definitions[i]), "251658241", tables[i].name, "1", "0", std::nullopt}, unused);
  std::vector<page> catalog_pages = objects.data_pages();
  // Only page 3 is set aside for catalog rows; the first table's definition already follows at
  // page 4.
  if (catalog_pages.size() > 1) throw std::invalid_argument("too many tables");
  pages[0] = header_page();
  pages[1] = map_page(3, catalog_pages.size());
  pages[2] = definition_page(catalog, tables.size(), true, 1);
  pages[3] = catalog_pages.empty() ? page{} : catalog_pages[0];
  // Without tables there are no rows to make a page from, yet page 3 must still be a data page,
  // here with a row count of 0.
  if (catalog_pages.empty()) {
    pages[3][0] = 0x01;
    pages[3][1] = 0x01;
  }
  std::string out;
  out.reserve(pages.size() * page_size);
  // Page n starts at byte n * 4096, which is what makes the stored page numbers valid.
  for (const page& p : pages) out.append(reinterpret_cast<const char*>(p.data()), p.size());
  return out;
}

void write_jet4_file(const std::filesystem::path& path, const std::vector<jet_table>& tables,
                     const jet_options& options) {
  // Built before the file is opened, so input that throws leaves an existing file untouched.
  const std::string bytes = jet4_file(tables, options);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is buffered, so the check after it also catches a failed open or a late
  // write error.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvbook::testing
