#include "kelvbook/document/import_jet.h"

// mdbtools.h wraps glib.h in extern "C": glib must come first in C++.
#include <glib.h>
#include <mdbtools.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "kelvbook/document/cp1252.h"
#include "kelvbook/document/number_text.h"
#include "kelvbook/document/write_all.h"

namespace kelvbook {

namespace {

constexpr int offset_mask = 0x1fff;

// ---- text ----

// UTF-8 (as libmdb gives names) to Windows-1252.
std::string cp1252_from_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t u = c;
    std::size_t n = 1;
    if (c >= 0xF0)
      u = c & 0x07, n = 4;
    else if (c >= 0xE0)
      u = c & 0x0F, n = 3;
    else if (c >= 0xC0)
      u = c & 0x1F, n = 2;
    else if (c >= 0x80)
      u = 0xFFFD;
    if (i + n > s.size()) {
      out += '?';
      break;
    }
    for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp1252_from_unicode(u);
    i += n;
  }
  return out;
}

// Jet 4 text: UCS-2 little endian, or the compressed form (FF FE, then single bytes with
// a zero byte switching between single bytes and UCS-2 pairs). Jet 3 text is the code
// page's own bytes.
std::string decode_text(const unsigned char* p, std::size_t n, bool jet4) {
  if (!jet4) return std::string(reinterpret_cast<const char*>(p), n);
  std::string out;
  out.reserve(n / 2 + 1);
  auto unit = [&](std::uint32_t u, std::uint32_t& pending_high) {
    if (u >= 0xD800 && u <= 0xDBFF) {
      pending_high = u;  // the pair stands for one character the code page lacks
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      out += '?';
      pending_high = 0;
      return;
    }
    if (pending_high) out += '?', pending_high = 0;
    out += cp1252_from_unicode(u);
  };
  std::uint32_t high = 0;
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    bool compressed = true;
    std::size_t i = 2;
    while (i < n) {
      if (p[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        unit(p[i], high);
        ++i;
      } else if (i + 1 < n) {
        unit(static_cast<std::uint32_t>(p[i]) | (static_cast<std::uint32_t>(p[i + 1]) << 8), high);
        i += 2;
      } else {
        break;
      }
    }
  } else {
    for (std::size_t i = 0; i + 1 < n; i += 2)
      unit(static_cast<std::uint32_t>(p[i]) | (static_cast<std::uint32_t>(p[i + 1]) << 8), high);
  }
  if (high) out += '?';
  return out;
}

// ---- numbers ----

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t le64(const unsigned char* p) {
  return static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

template <typename F>
std::string float_text(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char digits[64];
  auto res = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, res.ptr);
}

std::string two(int v) {
  std::string s = int_to_text(v);
  return s.size() < 2 ? "0" + s : s;
}

// A Jet date: days since 30 December 1899, the fraction the time of day.
std::string date_text(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 3e6) return float_text(value);
  double day = std::floor(value);
  double fraction = value - day;
  long long seconds = std::llround(fraction * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  // days from the civil epoch (1970-01-01) to the Jet epoch are -25569
  long long z = static_cast<long long>(day) - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  std::string out = int_to_text(y) + "-" + two(static_cast<int>(m)) + "-" + two(static_cast<int>(d));
  if (seconds != 0)
    out += " " + two(static_cast<int>(seconds / 3600)) + ":" + two(static_cast<int>(seconds / 60 % 60)) + ":" +
           two(static_cast<int>(seconds % 60));
  return out;
}

std::string money_text(std::int64_t value) {
  // four decimal places, trailing zeros dropped
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 10000);
  std::uint64_t frac = magnitude % 10000;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

// ---- the database ----

// The database open in libmdb. Used only inside the reading process (see below).
class jet_reader {
 public:
  explicit jet_reader(MdbHandle* mdb) : mdb_(mdb) {}
  ~jet_reader() { mdb_close(mdb_); }
  jet_reader(const jet_reader&) = delete;
  jet_reader& operator=(const jet_reader&) = delete;

  // `row_read`, when set, is called after every row taken from the table.
  std::shared_ptr<const import_table> load_table(const std::string& name, std::string& error,
                                                 const std::function<void()>& row_read = {});

 private:
  bool jet4() const { return mdb_->f->jet_version != MDB_VER_JET3; }
  import_cell cell(MdbColumn* col, const MdbField& field);
  import_cell memo(const unsigned char* p, std::size_t n);

  MdbHandle* mdb_;
};

import_cell jet_reader::memo(const unsigned char* p, std::size_t n) {
  if (n < MDB_MEMO_OVERHEAD) return std::nullopt;
  const std::uint32_t head = le32(p);
  const std::size_t length = head & 0x3FFFFFFF;
  std::string bytes;
  if (head & 0x80000000) {  // inline, after the 12-byte header
    bytes.assign(reinterpret_cast<const char*>(p) + MDB_MEMO_OVERHEAD, std::min(length, n - MDB_MEMO_OVERHEAD));
  } else {
    int pg_row = static_cast<int>(le32(p + 4));
    const bool single = (head & 0x40000000) != 0;
    // a damaged chain may come back to a row it has passed: it ends there
    std::unordered_set<int> visited;
    while (pg_row != 0 && bytes.size() < length && visited.insert(pg_row).second) {
      void* buf = nullptr;
      int start = 0;
      size_t len = 0;
      if (mdb_find_pg_row(mdb_, pg_row, &buf, &start, &len) != 0) break;
      const unsigned char* row = static_cast<const unsigned char*>(buf) + start;
      if (static_cast<std::size_t>(start) + len > static_cast<std::size_t>(mdb_->fmt->pg_size)) break;
      if (single) {
        bytes.append(reinterpret_cast<const char*>(row), std::min(len, length));
        break;
      }
      if (len < 4) break;
      pg_row = static_cast<int>(le32(row));
      bytes.append(reinterpret_cast<const char*>(row) + 4, std::min(len - 4, length - bytes.size()));
    }
  }
  return decode_text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), jet4());
}

import_cell jet_reader::cell(MdbColumn* col, const MdbField& field) {
  if (col->col_type == MDB_BOOL) return std::string(field.is_null ? "False" : "True");
  if (field.is_null || field.value == nullptr) return std::nullopt;
  // a damaged row can give a value that does not lie on its page
  if (field.siz < 0 || field.start < 0 || field.start + field.siz > mdb_->fmt->pg_size) return std::nullopt;
  const unsigned char* p = static_cast<const unsigned char*>(field.value);
  const std::size_t n = static_cast<std::size_t>(field.siz);
  switch (col->col_type) {
    case MDB_BYTE:
      if (n < 1) return std::nullopt;
      return int_to_text(p[0]);
    case MDB_INT:
      if (n < 2) return std::nullopt;
      return int_to_text(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
    case MDB_LONGINT:
      if (n < 4) return std::nullopt;
      return int_to_text(static_cast<std::int32_t>(le32(p)));
    case MDB_MONEY:
      if (n < 8) return std::nullopt;
      return money_text(static_cast<std::int64_t>(le64(p)));
    case MDB_FLOAT: {
      if (n < 4) return std::nullopt;
      float f;
      const std::uint32_t bits = le32(p);
      std::memcpy(&f, &bits, sizeof f);
      return float_text(f);
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
      if (n < 8) return std::nullopt;
      double d;
      const std::uint64_t bits = le64(p);
      std::memcpy(&d, &bits, sizeof d);
      return col->col_type == MDB_DATETIME ? date_text(d) : float_text(d);
    }
    case MDB_TEXT:
      return decode_text(p, n, jet4());
    case MDB_MEMO:
      return memo(p, n);
    default:
      // binary, OLE objects, replication ids, numerics: no text form
      return std::nullopt;
  }
}

std::shared_ptr<const import_table> jet_reader::load_table(const std::string& name, std::string& error,
                                                           const std::function<void()>& row_read) {
  MdbCatalogEntry* entry = nullptr;
  if (mdb_->catalog != nullptr) {
    for (guint i = 0; i < mdb_->catalog->len; ++i) {
      auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (e->object_type == MDB_TABLE && cp1252_from_utf8(e->object_name) == name) {
        entry = e;
        break;
      }
    }
  }
  if (entry == nullptr) {
    error = "The database has no table " + name + ".";
    return nullptr;
  }
  MdbTableDef* table = mdb_read_table(entry);
  if (table == nullptr) {
    error = "The definition of the table " + name + " cannot be read.";
    return nullptr;
  }
  struct table_guard {
    MdbTableDef* t;
    ~table_guard() { mdb_free_tabledef(t); }
  } guard{table};
  if (mdb_read_columns(table) == nullptr || table->columns == nullptr || table->num_cols > MDB_MAX_COLS ||
      table->columns->len != table->num_cols) {
    error = "The columns of the table " + name + " cannot be read.";
    return nullptr;
  }
  // libmdb walks the data pages through the usage map without testing that it was found
  if (table->usage_map == nullptr || table->map_sz < 1) {
    error = "The table " + name + " is damaged: its page map cannot be read.";
    return nullptr;
  }
  auto result = std::make_shared<import_table>();
  result->name = name;
  for (guint i = 0; i < table->num_cols; ++i)
    result->columns.push_back(cp1252_from_utf8(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i))->name));

  mdb_rewind_table(table);
  std::vector<MdbField> fields(MDB_MAX_COLS);
  while (mdb_fetch_row(table)) {
    // the row just read: crack it again for the null flags and the raw values
    int start = 0;
    size_t size = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb_, static_cast<int>(table->cur_row - 1), &start, &size) != 0) break;
    start &= offset_mask;
    if (mdb_crack_row(table, start, size, fields.data()) < 0) continue;
    std::vector<import_cell>& row = result->rows.emplace_back();
    row.reserve(table->num_cols);
    for (guint i = 0; i < table->num_cols; ++i)
      row.push_back(cell(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i)), fields[i]));
    if (row_read) row_read();
  }
  // The definition counts the table's rows: fewer found means pages are missing or damaged.
  if (result->rows.size() < table->num_rows) {
    error = "The table " + name + " is damaged: " + int_to_text(static_cast<long long>(result->rows.size())) +
            " of its " + int_to_text(static_cast<long long>(table->num_rows)) + " rows can be read.";
    return nullptr;
  }
  return result;
}

// The catalog is a table itself (defined on page 2), whose pages libmdb walks through its
// usage map without testing that the map was found, as for any other table (load_table).
bool catalog_page_map_found(MdbHandle* mdb) {
  MdbCatalogEntry entry{};
  entry.mdb = mdb;
  entry.object_type = MDB_TABLE;
  entry.table_pg = 2;
  std::snprintf(entry.object_name, sizeof entry.object_name, "%s", "MSysObjects");
  MdbTableDef* table = mdb_read_table(&entry);
  if (table == nullptr) return false;
  const bool found = table->usage_map != nullptr && table->map_sz > 0;
  mdb_free_tabledef(table);
  return found;
}

std::unique_ptr<jet_reader> open_reader(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "The file cannot be opened as a database: it is no regular file.";
    return nullptr;
  }
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (mdb == nullptr) {
    error = "The file is no Jet (Access) database.";
    return nullptr;
  }
  if (!catalog_page_map_found(mdb) || mdb_read_catalog(mdb, MDB_TABLE) == nullptr) {
    mdb_close(mdb);
    error = "The catalog of the database cannot be read.";
    return nullptr;
  }
  return std::make_unique<jet_reader>(mdb);
}

// ---- the reading process ----
//
// libmdb trusts what the pages say (a missing page map, a row pointing off its page), so a
// damaged file can end the process that reads it. The reading therefore runs in a child
// process of its own, which sends the table through a pipe: a file that brings it down
// gives a message, not a lost window with unsaved changes.

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
  put32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

// Sent by the reading process while it loads, before its answer; never the answer's first byte.
constexpr char kProgressByte = '.';


// In the child: 'E' and a reason, or 'T', the columns, the rows and 'Z'. An empty table
// name only checks that the database opens.
[[noreturn]] void child_read(const std::string& path, const std::string& table, int fd) {
  std::string out;
  std::string error;
  std::unique_ptr<jet_reader> reader = open_reader(path, error);
  std::shared_ptr<const import_table> t;
  // A large table takes a while to load before its answer is sent: while rows come, a
  // progress byte at least four times per quiet limit tells the waiting side that it works.
  using clock = std::chrono::steady_clock;
  const auto ping_every = jet_reader_quiet_limit / 4;
  auto last_ping = clock::now();
  unsigned rows_read = 0;
  const auto row_read = [&] {
    if (jet_reader_row_hook) jet_reader_row_hook();
    if ((++rows_read & 15u) != 0 && !jet_reader_row_hook) return;
    const auto now = clock::now();
    if (now - last_ping < ping_every) return;
    last_ping = now;
    if (!write_all(fd, std::string_view(&kProgressByte, 1))) ::_exit(3);
  };
  if (reader && !table.empty()) t = reader->load_table(table, error, row_read);
  if (!reader || (!table.empty() && !t)) {
    out += 'E';
    put_text(out, error);
  } else {
    out += 'T';
    if (t) {
      put32(out, static_cast<std::uint32_t>(t->columns.size()));
      for (const std::string& c : t->columns) put_text(out, c);
      put32(out, static_cast<std::uint32_t>(t->rows.size()));
      for (const auto& row : t->rows) {
        for (const import_cell& c : row) {
          if (!c) {
            out += '\0';
          } else {
            out += '\1';
            put_text(out, *c);
          }
        }
        if (out.size() >= (1u << 20)) {
          if (!write_all(fd, out)) ::_exit(3);
          out.clear();
        }
      }
    } else {
      put32(out, 0);
      put32(out, 0);
    }
    out += 'Z';
  }
  ::_exit(write_all(fd, out) ? 0 : 3);
}

class bytes_reader {
 public:
  explicit bytes_reader(std::string_view data) : data_(data) {}
  bool u8(char& c) {
    if (pos_ >= data_.size()) return false;
    c = data_[pos_++];
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (data_.size() - pos_ < 4) return false;
    v = le32(reinterpret_cast<const unsigned char*>(data_.data()) + pos_);
    pos_ += 4;
    return true;
  }
  bool text(std::string& s) {
    std::uint32_t n = 0;
    if (!u32(n) || data_.size() - pos_ < n) return false;
    s.assign(data_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  std::size_t left() const { return data_.size() - pos_; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Runs child_read and decodes what it sent. Null with `error` set when the table cannot be
// read, also when the child ended without a complete answer.
std::shared_ptr<import_table> read_in_child(const std::string& path, const std::string& table, std::string& error) {
  const std::string what = table.empty() ? std::string("the database") : "the table " + table;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = "The database cannot be read: " + std::string(std::strerror(errno)) + ".";
    return nullptr;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    error = "The database cannot be read: " + std::string(std::strerror(errno)) + ".";
    return nullptr;
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (jet_reader_start_hook) jet_reader_start_hook();
    child_read(path, table, fds[1]);
  }
  ::close(fds[1]);
  std::string data;
  char buf[1 << 16];
  bool stalled = false;
  while (true) {
    // a process that sends nothing for so long is taken to hang in the library
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(jet_reader_quiet_limit.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      stalled = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (stalled) {
    error = "The database could not be read: reading " + what + " made no progress for " +
            std::to_string((jet_reader_quiet_limit.count() + 999) / 1000) + " seconds.";
    return nullptr;
  }
  const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::string_view answer = data;
  answer.remove_prefix(std::min(answer.find_first_not_of(kProgressByte), answer.size()));
  bytes_reader in(answer);
  char kind = 0;
  if (!clean || !in.u8(kind)) {
    error = "The database is damaged: reading " + what + " failed.";
    return nullptr;
  }
  if (kind == 'E') {
    if (!in.text(error)) error = "The database is damaged: reading " + what + " failed.";
    return nullptr;
  }
  auto result = std::make_shared<import_table>();
  result->name = table;
  std::uint32_t columns = 0, rows = 0;
  bool ok = kind == 'T' && in.u32(columns) && columns <= MDB_MAX_COLS;
  for (std::uint32_t i = 0; ok && i < columns; ++i) ok = in.text(result->columns.emplace_back());
  ok = ok && in.u32(rows) && rows <= in.left();
  if (ok) result->rows.reserve(rows);
  for (std::uint32_t r = 0; ok && r < rows; ++r) {
    auto& row = result->rows.emplace_back();
    row.reserve(columns);
    for (std::uint32_t c = 0; ok && c < columns; ++c) {
      char flag = 0;
      ok = in.u8(flag);
      if (ok && flag == '\1')
        ok = in.text(row.emplace_back().emplace());
      else
        row.emplace_back();
    }
  }
  char end = 0;
  if (!ok || !in.u8(end) || end != 'Z') {
    error = "The database is damaged: reading " + what + " failed.";
    return nullptr;
  }
  return result;
}

class jet_catalog : public import_catalog {
 public:
  jet_catalog(std::string path, bool in_process) : path_(std::move(path)), in_process_(in_process) {}

 protected:
  std::shared_ptr<const import_table> load_table(const std::string& name, std::string& error) override {
    if (!in_process_) return read_in_child(path_, name, error);
    std::unique_ptr<jet_reader> reader = open_reader(path_, error);
    return reader ? reader->load_table(name, error) : nullptr;
  }

 private:
  std::string path_;
  bool in_process_;
};

}  // namespace

std::unique_ptr<import_catalog> open_jet_database(const std::string& path, std::string& error) {
  if (!read_in_child(path, std::string(), error)) return nullptr;
  return std::make_unique<jet_catalog>(path, false);
}

std::unique_ptr<import_catalog> open_jet_database_in_process(const std::string& path, std::string& error) {
  if (!open_reader(path, error)) return nullptr;
  return std::make_unique<jet_catalog>(path, true);
}

}  // namespace kelvbook
