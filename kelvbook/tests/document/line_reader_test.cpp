#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

struct split_case {
  std::string line, tag, value;
};

TEST(ParseXmlLine, SplitsTagAndValue) {
  const std::vector<split_case> cases = {
      {"\t<version>3.0</version>", "version", "3.0"},
      {"\t<series>", "series", ""},
      {"\t</series>", "/series", ""},
      {"\t\t<series:comment> </series:comment>", "series:comment", " "},
      {"\t\t<series:viewed>yes</series:viewed>", "series:viewed", "yes"},
      {"\t\t<series:title>open but never closed", "series:title", ""},
      {"", "", ""},
      {"plain text without brackets", "", ""},
      // no "<": the tag is everything before the first ">", tabs included
      {"\tab>cd", "\tab", ""},
      // a "<" after the first ">" gives an empty tag
      {"\tab>cd</\tab>", "", ""},
      // no ">": empty tag
      {"\t<tag without end", "", ""},
      // a ">" inside the value is read whole
      {"<t>a > b</t>", "t", "a > b"},
      // the value ends at the first closing tag; text after it is ignored
      {"<t>x</t>y</t>tail", "t", "x"},
      {"<series:title>A</series:title> B</series:title>", "series:title", "A"},
      // blanks instead of tabs read the same
      {"    <year>1998</year>", "year", "1998"},
      // tags are compared with case: a differently cased closing tag does not end it
      {"<Series>x</series>", "Series", ""},
      // "<>" and "><" give empty tags
      {"<>value</>", "", "value"},
      {"a>b<c", "", ""},
      {"<a><b>v</b></a>", "a", "<b>v</b>"},
      {"<t></t>", "t", ""},
      // indented lines, as the list file has them
      {"\t\t<t></t>", "t", ""},
      {"\t\t<t>a</t></t>", "t", "a"},
      {"\t<t>x<y</t>", "t", "x<y"},
      {"\t<t>a</t</t>", "t", "a</t"},
      {"\t<t>v</tt>", "t", ""},
      {"\t<a<b>v</a<b>", "a<b", "v"},
      {"\t\t<t>", "t", ""},
      {"\t\t<t>v", "t", ""},
  };
  for (const auto& c : cases) {
    std::string tag = "stale", value = "stale";
    parse_xml_line(c.line, tag, value);
    EXPECT_EQ(tag, c.tag) << "line: " << c.line;
    EXPECT_EQ(value, c.value) << "line: " << c.line;
    std::string_view vt, vv;
    parse_xml_line_view(c.line, vt, vv);
    EXPECT_EQ(vt, c.tag) << "line: " << c.line;
    EXPECT_EQ(vv, c.value) << "line: " << c.line;
  }
}

// The view form takes a shortcut for the usual shape of a line; on any line it must give
// what the copying form gives.
TEST(ParseXmlLine, ViewFormAgreesWithTheCopyingFormOnAnyLine) {
  std::mt19937 random(77);
  const char* pieces[] = {"\t", "<", ">", "/", "t", "a", " ", "<t>", "</t>", "</a>", "</"};
  for (int round = 0; round < 50000; ++round) {
    std::string line;
    const std::size_t length = random() % 8;
    for (std::size_t k = 0; k < length; ++k) line += pieces[random() % std::size(pieces)];
    std::string tag, value;
    parse_xml_line(line, tag, value);
    std::string_view vt, vv;
    parse_xml_line_view(line, vt, vv);
    ASSERT_EQ(vt, tag) << "line: " << line;
    ASSERT_EQ(vv, value) << "line: " << line;
  }
}

TEST(ParseXmlLine, TagRoutineCutsTheRest) {
  std::string rest = "\t<a>value</a>";
  EXPECT_EQ(xml_line_tag(rest), "a");
  EXPECT_EQ(rest, "value</a>");
  EXPECT_EQ(xml_line_value(rest, "a"), "value");
  EXPECT_EQ(xml_line_value("value</b>", "a"), "");
  EXPECT_EQ(xml_line_value("</a>", "a"), "");
}

std::vector<std::string> all_lines(std::string_view data, std::size_t limit = line_limit_default) {
  text_lines lines(data, limit);
  std::vector<std::string> out;
  std::string_view line;
  while (lines.next(line)) out.emplace_back(line);
  return out;
}

TEST(TextLines, SplitsAtLineFeedAndDropsCarriageReturn) {
  using v = std::vector<std::string>;
  EXPECT_EQ(all_lines("a\r\nb\r\n"), (v{"a", "b"}));
  EXPECT_EQ(all_lines("a\nb\n"), (v{"a", "b"}));
  EXPECT_EQ(all_lines("a\nb"), (v{"a", "b"}));  // last line without a line end
  EXPECT_EQ(all_lines("a\r\n\r\n\nb"), (v{"a", "", "", "b"}));
  EXPECT_EQ(all_lines("a\rb\n"), (v{"a\rb"}));  // a lone CR is no line end
  EXPECT_EQ(all_lines("a\r\r\n"), (v{"a\r"}));
  EXPECT_EQ(all_lines(""), (v{}));
  EXPECT_EQ(all_lines(std::string("x\0y\n", 4)), (v{std::string("x\0y", 3)}));
}

TEST(TextLines, OverlongLineIsCutAndTheRestDiscarded) {
  std::string longer(25000, 'x');
  std::string data = "first\r\n" + longer + "\r\nthird\n";
  text_lines lines(data);
  std::string_view line;
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line.size(), line_limit_default);
  EXPECT_TRUE(lines.last_was_cut());
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "third");  // the following lines stay aligned
  EXPECT_FALSE(lines.last_was_cut());
  EXPECT_EQ(lines.line_number(), 3u);
  EXPECT_FALSE(lines.next(line));

  // Exactly at the limit a line is read whole; the short limit of the window files.
  EXPECT_EQ(all_lines(std::string(998, 'a') + "\n", line_limit_short)[0].size(), 998u);
  EXPECT_EQ(all_lines(std::string(999, 'a') + "\r\nb", line_limit_short),
            (std::vector<std::string>{std::string(998, 'a'), "b"}));
}

// The element form of the file reader and of the buffer splitter finds the line end while it
// splits the line; on any data it must give what splitting the lines and then the elements gives.
TEST(FileLines, ElementsAgreeWithLinesSplitInTwoSteps) {
  testing::temp_folder dir;
  std::mt19937 random(11);
  const std::vector<std::string> pieces = {"\t",        "<t>", "</t>", "<ab>", "</ab>",
                                           "v",         "<",   ">",    "/",    "\r",
                                           "\r\n",      "\n",  "\n",   "\n",   "\t\t<t>value</t>\r\n",
                                           "\t<ab>\r\n"};
  // Whole lines with tags of the record's lengths (below eight bytes, eight to sixteen, more),
  // closing texts that differ in one byte at either end, and lines around 64 bytes long.
  const std::string value(40, 'v');
  const std::vector<std::string> lines = {"\t\t\t<file:md5>" + value + "</file:md5>\r\n",
                                          "\t\t\t<file:md5>" + value + "</file:md6>\r\n",
                                          "\t\t\t\t<techinfo:value>23mn 40s</techinfo:value>\r\n",
                                          "\t\t\t\t<techinfo:value>23mn 40s</techinfo:valuf>\r\n",
                                          "\t\t\t\t<techinfo:value>23mn 40s</uechinfo:value>\r\n",
                                          "<series:date_modified>" + value + "</series:date_modified>\n",
                                          "<series:date_modified>1</series:date_modifiee>\n",
                                          "\t<abcdefg>" + value.substr(0, 33) + "</abcdefg>\r\n",
                                          "\t<abcdefg>" + value.substr(0, 34) + "</abcdefg>\r\n",
                                          "\t<abcdefg>x</abcdefh>\n",
                                          "\t<abcdefg>x</abcdefg>\r\r\n",
                                          "\t<abcdefg>x</abcdefg> \n",
                                          "\t<abcdefg>" + value + value + "</abcdefg>\n"};
  for (int round = 0; round < 4; ++round) {
    std::string data;
    while (data.size() < 700000) {  // past the reading buffer, so lines straddle refills
      if (random() % 500 == 0) data += "<t>" + std::string(1100 + random() % 10000, 'x') + "</t>\r\n";
      data += random() % 3 ? pieces[random() % pieces.size()] : lines[random() % lines.size()];
    }
    if (round % 2) data += "\t<t>last line</t>";  // no line end
    const std::string path = dir.file("elements.txt");
    testing::write_bytes(path, data);
    for (std::size_t limit : {line_limit_default, line_limit_short}) {
      file_lines two_steps(limit), one_step(limit);
      ASSERT_TRUE(two_steps.open(path));
      ASSERT_TRUE(one_step.open(path));
      text_lines in_memory(data, limit);
      std::string_view line, tag, value;
      while (true) {
        const bool more = two_steps.next(line);
        std::string_view t, v;
        if (more) parse_xml_line_view(line, t, v);
        const std::string expected_tag(t), expected_value(v);
        ASSERT_EQ(one_step.next_element(tag, value), more);
        if (more) {
          ASSERT_EQ(tag, expected_tag) << "line " << two_steps.line_number();
          ASSERT_EQ(value, expected_value) << "line " << two_steps.line_number();
          ASSERT_EQ(one_step.line_number(), two_steps.line_number());
        }
        ASSERT_EQ(in_memory.next_element(tag, value), more);
        if (!more) break;
        ASSERT_EQ(tag, expected_tag) << "line " << two_steps.line_number() << " from memory";
        ASSERT_EQ(value, expected_value) << "line " << two_steps.line_number() << " from memory";
        ASSERT_EQ(in_memory.line_number(), two_steps.line_number());
        ASSERT_EQ(in_memory.offset(), one_step.offset());
      }
    }
  }
}

TEST(FileLines, ReadsTheSameLinesAsTheBufferSplitter) {
  testing::temp_folder dir;
  std::mt19937 random(7);
  std::vector<std::string> samples = {"", "\n", "\r\n", "a", "a\r", "x\r\ny\r", std::string(10000, 'q') + "\r\n"};
  // Random data with line lengths around the limits and the reading buffer's size.
  for (int round = 0; round < 6; ++round) {
    std::string data;
    while (data.size() < 1500000) {
      const std::size_t kinds[] = {0, 1, 10, 997, 998, 999, 9997, 9998, 9999, 10000, 300000};
      std::size_t length = kinds[random() % 11];
      data.append(length, static_cast<char>('a' + round));
      data += random() % 2 ? "\r\n" : "\n";
    }
    if (round % 2) data.pop_back();
    samples.push_back(data);
  }
  for (const std::string& data : samples) {
    for (std::size_t limit : {line_limit_default, line_limit_short}) {
      const std::string path = dir.file("lines.txt");
      testing::write_bytes(path, data);
      file_lines from_file(limit);
      ASSERT_TRUE(from_file.open(path));
      text_lines from_memory(data, limit);
      std::string_view a, b;
      while (true) {
        bool more = from_memory.next(a);
        ASSERT_EQ(from_file.next(b), more);
        if (!more) break;
        ASSERT_EQ(a, b) << "line " << from_memory.line_number();
        ASSERT_EQ(from_file.last_was_cut(), from_memory.last_was_cut());
        ASSERT_EQ(from_file.line_number(), from_memory.line_number());
      }
    }
  }
  file_lines missing;
  EXPECT_FALSE(missing.open(dir.file("none")));
  EXPECT_FALSE(missing.error().empty());
}

// A range of a file reads as the same bytes in memory would, ends at its end (or the
// file's), and tells a file that ended before the range did.
TEST(FileLines, RangesReadLikeTheirBytesInMemory) {
  testing::temp_folder dir;
  std::string data;
  for (int i = 0; data.size() < 600000; ++i)
    data += i % 97 == 0 ? std::string(12000, 'l') + "\r\n" : "\t<t>" + std::to_string(i) + "</t>\r\n";
  const std::string path = dir.file("range.txt");
  testing::write_bytes(path, data);
  file_lines whole;
  ASSERT_TRUE(whole.open(path));
  const std::size_t cuts[][2] = {{0, 10}, {7, 300001}, {290000, std::string_view::npos}, {data.size(), data.size() + 9}};
  for (const auto& [from, to] : cuts) {
    SCOPED_TRACE(from);
    file_lines range;
    range.open_range(whole.descriptor(), path, from, to);
    text_lines memory(std::string_view(data).substr(from, to == std::string_view::npos ? to : to - from));
    std::string_view a, b;
    while (true) {
      const bool more = memory.next(a);
      ASSERT_EQ(range.next(b), more);
      if (!more) break;
      ASSERT_EQ(a, b) << "line " << memory.line_number();
      ASSERT_EQ(range.offset(), from + memory.offset());
    }
    EXPECT_EQ(range.ended_early(), to != std::string_view::npos && to > data.size());
    EXPECT_TRUE(range.error().empty());
  }
  EXPECT_EQ(whole.offset(), 0u);
}

TEST(WholeFile, IsReadUpToItsLimitAndRefusedBeyondIt) {
  testing::temp_folder dir;
  const std::size_t limit = 100000;
  const struct {
    std::size_t size;
    bool read;
  } cases[] = {{0, true}, {1, true}, {limit, true}, {limit + 1, false}, {std::size_t{3} << 30, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = dir.file("whole.bin");
    testing::write_bytes(path, "");
    std::filesystem::resize_file(path, c.size);  // sparse: no disk taken
    std::string bytes = "old", error;
    EXPECT_EQ(read_whole_file(path, bytes, error, limit), c.read) << error;
    if (c.read) {
      EXPECT_EQ(bytes.size(), c.size);
    } else {
      EXPECT_TRUE(bytes.empty());
      EXPECT_NE(error.find("is larger than 100000 bytes"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(byte_limit_text(4u << 20), "4 MiB");
  EXPECT_EQ(byte_limit_text(600), "600 bytes");
}

}  // namespace
}  // namespace kelvbook
