// The TXT listing and the XML export.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kelvbook/document/list_exports.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

// A file row with only these fields set.
item file_item(std::string extension, std::string size, std::string title) {
  // Members not set here keep their defaults. The XML tests rely on that: the files of xml_sample
  // never set check, and no file:check element is expected for them.
  item i;
  i.extension = std::move(extension);
  i.size = std::move(size);
  i.title = std::move(title);
  return i;
}

using testing::read_bytes;
using testing::temp_folder;

// Ids are positions counted from 0: genre "1" is Comedy and dub "1" is Japanese. The second list
// has two entries, so dub "7" finds nothing in it.
const export_names names{{"Action", "Comedy", "Drama"}, {"English", "Japanese"}, {"English", "Spanish"}};

// Only the title is set. The tests use such objects to show that unset fields leave no line or
// element behind.
object titled(const std::string& t) {
  object o;
  o.set_title(t);
  return o;
}

TEST(TxtExport, EmptyListGivesNoLines) { EXPECT_EQ(txt_export_text({}, names), ""); }

// Thirteen entries bring the last index to 12, which shows the number column with one and with two
// digits. "0" is followed by four blanks and "12" by three, so titles start in the same column.
TEST(TxtExport, HeadingsRatingGenresAndFiles) {
  series_list list(13, titled("Filler"));
  object& first = list[0];
  // The blanks around the title must be gone in the heading, which reads "First (seen) (ongoing)".
  first.set_title(" First ");
  first.set_viewed(true);
  first.set_ongoing(true);
  // A rating of 0 is a real rating and prints as "0/5". The filler entries have no rating and
  // print no rating line at all.
  first.set_rating(0);
  first.set_genres({"0", "1", "2"});
  first.set_dubs({"1", "7"});  // 7 names no language: the number stays
  // The empty middle line must survive as a line holding only the indent, so paragraph breaks in a
  // synopsis are kept.
  first.set_synopsis({"one", "", "three"});
  first.set_files({file_item(".mkv", "", "Ep 1")});
  // A folder without extras still counts in "Extras  : 2" and still gets its own arrow line. Only
  // the deeper "-->" lines depend on its contents.
  folder no_extras{"Covers", {}};
  folder with_extra{"Openings", {file_item(".avi", "", "OP")}};
  first.set_folders({no_extras, with_extra});
  // The ids are deliberately not ascending. The names must follow the stored order, giving "Drama
  // & Action" rather than a sorted list.
  list[12].set_genres({"2", "0"});
  // Listed comes before total in the output, so 3 and 12 print as "3/12". Entries that set neither
  // print "0/0".
  list[12].set_listed(3);
  list[12].set_total(12);

  const std::string txt = txt_export_text(list, names);
  const std::string first_block =
      "0    First (seen) (ongoing)\r\n"
      "\tGenres  : Action, Comedy & Drama\r\n"
      "\tRating  : 0/5\r\n"
      "\tSynopsis: one\r\n"
      "\t          \r\n"
      "\t          three\r\n"
      "\tDubs [2]: Japanese & 7\r\n"
      "\tEpisodes: 0/0\r\n"
      "\t   -> Ep 1.mkv\r\n"
      "\tExtras  : 2\r\n"
      "\t   -> Covers\r\n"
      "\t   -> Openings\r\n"
      "\t\t --> OP.avi\r\n";
  // Comparing only the leading part pins the first block to the byte, while the fillers after it
  // are checked by the searches below.
  EXPECT_EQ(txt.substr(0, first_block.size()), first_block);
  // The heading of a bare entry is followed directly by its episode line and then by the next
  // heading. This proves that no line for an empty field and no blank separator slips in between.
  EXPECT_NE(txt.find("1    Filler\r\n\tEpisodes: 0/0\r\n2    Filler"), std::string::npos);
  EXPECT_NE(txt.find("12   Filler\r\n\tGenres  : Drama & Action\r\n\tEpisodes: 3/12\r\n"), std::string::npos);
  // The twelve entries after the first are never given a rating, so whatever value stands for
  // "unset" must not leak out as a number.
  EXPECT_EQ(txt.find("Rating  : 9"), std::string::npos);
}

// The last two names are joined by " & " and earlier ones by ", ". An id becomes a name only if it
// is a number inside the list. Blanks around it are ignored, so " 1 " gives Comedy, while "-1" and
// "x" come back as they are.
TEST(TxtExport, NameJoining) {
  EXPECT_EQ(join_export_names({"A"}), "A");
  EXPECT_EQ(join_export_names({"A", "B"}), "A & B");
  EXPECT_EQ(join_export_names({"A", "B", "C"}), "A, B & C");
  EXPECT_EQ(join_export_names({"A", "B", "C", "D"}), "A, B, C & D");
  EXPECT_EQ(export_name_of(" 1 ", names.genres), "Comedy");
  EXPECT_EQ(export_name_of("-1", names.genres), "-1");
  EXPECT_EQ(export_name_of("x", names.genres), "x");
}

// The XML tests compare whole files against this head, so a changed blank or line end here fails
// several of them. The declared encoding matters beyond the comparison: parsers use it to decode
// the single-byte letters in the last XML test.
const std::string xml_head =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "\t<!DOCTYPE Kelvara>\r\n"
    "\t<Kelvara xmlns:series=\"http://\" xmlns:lent=\"http://\" xmlns:date=\"http://\"\r\n"
    "\t\txmlns:file=\"http://\" xmlns:folder=\"http://\" xmlns:extra=\"http://\" xmlns:techinfo=\"http://\">\r\n"
    "\t\t<version>3.0.1</version>\r\n";

TEST(XmlExport, EmptyListIsHeadAndTail) { EXPECT_EQ(xml_export_text({}), xml_head + "\t</Kelvara>\r\n"); }

// Two series shared by several tests: the first mixes filled and nearly empty values, the second
// has nothing but a title.
series_list xml_sample() {
  // The accented letters are Windows-1252 bytes that the export folds to plain ones, so the
  // expected title has "Jerome". The ampersand and angle brackets must come out as entities.
  object s = titled("Tom & J\xE9r\xF4me <1>");
  s.set_rating(0);
  // An empty comment is not skipped. It yields an empty element, which keeps the second comment in
  // second place.
  s.set_comments({"", "c2"});
  // Unlike the TXT listing, the XML keeps the id itself, so "2" is expected and not Drama.
  s.set_genres({"2"});
  s.set_date_added(1, 2, 2003);
  lendings lend;
  lend.lent = true;
  lend.to = "Ann";
  lend.comments = {"soon"};
  s.set_lending(lend);
  // A size that reads as zero is left out, so this file gets no file:size element, while the
  // "1024" of the next file is written.
  item f = file_item("", "0.0", "Ep");
  // Id 0 and an empty value are both legitimate here, and the entry must still be written in full.
  f.technical = {{0, ""}, {10, "x<y"}};
  item g = file_item("", "1024", "Ep2");
  s.set_files({f, g});
  // With no extras the folder element holds only its name, without an empty folder:extras block.
  s.set_folders({folder{"Bonus", {}}});
  // Paired with the rating of 0 above, this shows that an unset rating writes no element although
  // a zero rating does.
  object t = titled("No rating");
  return {s, t};
}

// The whole text is compared, so the order of the elements and the depth of the tabs are fixed
// along with the values.
TEST(XmlExport, ElementsOfOneSeries) {
  const std::string xml = xml_export_text(xml_sample());
  const std::string block =
      "\t\t<series>\r\n"
      "\t\t\t<series:title>Tom &amp; Jerome &lt;1&gt;</series:title>\r\n"
      "\t\t\t<series:comment></series:comment>\r\n"
      "\t\t\t<series:comment>c2</series:comment>\r\n"
      "\t\t\t<series:genre>2</series:genre>\r\n"
      "\t\t\t<series:rating>0</series:rating>\r\n"
      "\t\t\t<series:lent>\r\n"
      "\t\t\t\t<lent>\r\n"
      "\t\t\t\t\t<lent:to>Ann</lent:to>\r\n"
      "\t\t\t\t\t<lent:comment>soon</lent:comment>\r\n"
      "\t\t\t\t</lent>\r\n"
      "\t\t\t</series:lent>\r\n"
      "\t\t\t<series:date_added>\r\n"
      "\t\t\t\t<date>\r\n"
      "\t\t\t\t\t<date:day>1</date:day>\r\n"
      "\t\t\t\t\t<date:month>2</date:month>\r\n"
      "\t\t\t\t\t<date:year>2003</date:year>\r\n"
      "\t\t\t\t</date>\r\n"
      "\t\t\t</series:date_added>\r\n"
      "\t\t\t<series:files>\r\n"
      "\t\t\t\t<file>\r\n"
      "\t\t\t\t\t<file:title>Ep</file:title>\r\n"
      "\t\t\t\t\t<file:technical>\r\n"
      "\t\t\t\t\t\t<techinfo>\r\n"
      "\t\t\t\t\t\t\t<techinfo:id>0</techinfo:id>\r\n"
      "\t\t\t\t\t\t\t<techinfo:value></techinfo:value>\r\n"
      "\t\t\t\t\t\t</techinfo>\r\n"
      "\t\t\t\t\t\t<techinfo>\r\n"
      "\t\t\t\t\t\t\t<techinfo:id>10</techinfo:id>\r\n"
      "\t\t\t\t\t\t\t<techinfo:value>x&lt;y</techinfo:value>\r\n"
      "\t\t\t\t\t\t</techinfo>\r\n"
      "\t\t\t\t\t</file:technical>\r\n"
      "\t\t\t\t</file>\r\n"
      "\t\t\t\t<file>\r\n"
      "\t\t\t\t\t<file:title>Ep2</file:title>\r\n"
      "\t\t\t\t\t<file:size>1024</file:size>\r\n"
      "\t\t\t\t</file>\r\n"
      "\t\t\t</series:files>\r\n"
      "\t\t\t<series:folders>\r\n"
      "\t\t\t\t<folder>\r\n"
      "\t\t\t\t\t<folder:name>Bonus</folder:name>\r\n"
      "\t\t\t\t</folder>\r\n"
      "\t\t\t</series:folders>\r\n"
      "\t\t</series>\r\n"
      "\t\t<series>\r\n"
      "\t\t\t<series:title>No rating</series:title>\r\n"
      "\t\t</series>\r\n";
  EXPECT_EQ(xml, xml_head + block + "\t</Kelvara>\r\n");
}

// Every field of a series, a file and an extra, each with blanks around it: the texts come out
// trimmed (the screenshot name and the text lines as they are), numbers and marks in order.
TEST(XmlExport, EveryFieldTrimmedInItsPlace) {
  // Mixing a blank and a tab checks that trimming covers both kinds of white space at both ends.
  const std::string pad = " \t";
  object s;
  s.set_title(pad + "T>" + pad);
  s.set_original(pad + "O" + pad);
  // A negative total is neither dropped nor raised to zero; it is written with its sign.
  s.set_total(-3);
  s.set_listed(12);
  s.set_group(pad + "G" + pad);
  s.set_type(pad + "TV" + pad);
  s.set_location(pad + "L" + pad);
  s.set_quality(pad + "Q" + pad);
  s.set_link(pad + "http://x/?a&b" + pad);
  // Synopsis lines keep their outer blanks, unlike the dub and sub ids set next, which are trimmed
  // to "1" and "0".
  s.set_synopsis({" s1 "});
  s.set_dubs({" 1 "});
  s.set_subs({" 0"});
  s.set_viewed(true);
  s.set_ongoing(true);
  s.set_image(pad + "i.jpg" + pad);
  s.set_screenshot(" shot.png ");
  s.set_year(1999);
  s.set_date_modified(3, 4, 2005);
  item f;
  f.title = pad + "E" + pad;
  f.name = pad + "e.mkv" + pad;
  f.path = pad + "/m/" + pad;
  f.extension = pad + ".mkv" + pad;
  // The letters after the digits do not make the size drop out, and it is the text that is
  // written: "12ab", not 12.
  f.size = pad + "12ab" + pad;
  f.crc32 = pad + "0A1B2C3D" + pad;
  // Only the ends are trimmed, so the blank inside "DA 39" has to stay.
  f.sha1 = pad + "DA 39" + pad;
  f.md5 = pad + "d41d" + pad;
  f.comment = pad + "c<" + pad;
  f.check = 2;
  s.set_files({f});
  // The extra copies the file's fields and then changes two of them. A size of " 0 " and a check
  // of 0 must both leave no element, whereas the file writes its size and a check of 2.
  item x = f;
  x.size = " 0 ";
  x.check = 0;
  s.set_folders({folder{pad + "F" + pad, {x}}});

  // Files and extras share these fields in the same order, so one template serves both. The "T:"
  // marks the place where the element prefix goes in.
  const std::string item_fields = "\t<T:title>E</T:title>\r\n"
                                  "\t<T:name>e.mkv</T:name>\r\n"
                                  "\t<T:path>/m/</T:path>\r\n"
                                  "\t<T:extension>.mkv</T:extension>\r\n"
                                  "\t<T:size>12ab</T:size>\r\n"
                                  "\t<T:crc32>0A1B2C3D</T:crc32>\r\n"
                                  "\t<T:sha1>DA 39</T:sha1>\r\n"
                                  "\t<T:md5>d41d</T:md5>\r\n"
                                  "\t<T:comment>c&lt;</T:comment>\r\n";
  auto fields_of = [&](const std::string& prefix, const std::string& tabs, bool sized) {
    std::string out;
    std::size_t from = 0;
    // Each pass takes one line including its two-byte line end. A last line without "\r\n" would
    // be lost, so the template has to end with one.
    for (std::size_t at; (at = item_fields.find("\r\n", from)) != std::string::npos; from = at + 2) {
      std::string line = item_fields.substr(from, at + 2 - from);
      // The continue still runs the loop's step, which moves from past the skipped line.
      if (!sized && line.find(":size>") != std::string::npos) continue;
      // Replaces just the letter and keeps the colon, once for the opening tag and once for the
      // closing one. The loop ends because neither prefix used here ends in "T"; one that did
      // would be found again forever.
      for (std::size_t t; (t = line.find("T:")) != std::string::npos;) line.replace(t, 1, prefix);
      out += tabs + line;
    }
    return out;
  };
  const std::string block = "\t\t<series>\r\n"
                            "\t\t\t<series:title>T&gt;</series:title>\r\n"
                            "\t\t\t<series:original>O</series:original>\r\n"
                            "\t\t\t<series:total>-3</series:total>\r\n"
                            "\t\t\t<series:listed>12</series:listed>\r\n"
                            "\t\t\t<series:group>G</series:group>\r\n"
                            "\t\t\t<series:type>TV</series:type>\r\n"
                            "\t\t\t<series:location>L</series:location>\r\n"
                            "\t\t\t<series:quality>Q</series:quality>\r\n"
                            "\t\t\t<series:link>http://x/?a&amp;b</series:link>\r\n"
                            "\t\t\t<series:synopsis> s1 </series:synopsis>\r\n"
                            "\t\t\t<series:dub>1</series:dub>\r\n"
                            "\t\t\t<series:sub>0</series:sub>\r\n"
                            "\t\t\t<series:viewed>yes</series:viewed>\r\n"
                            "\t\t\t<series:ongoing>yes</series:ongoing>\r\n"
                            "\t\t\t<series:image>i.jpg</series:image>\r\n"
                            "\t\t\t<series:screenshot> shot.png </series:screenshot>\r\n"
                            "\t\t\t<series:year>1999</series:year>\r\n"
                            "\t\t\t<series:date_modified>\r\n"
                            "\t\t\t\t<date>\r\n"
                            "\t\t\t\t\t<date:day>3</date:day>\r\n"
                            "\t\t\t\t\t<date:month>4</date:month>\r\n"
                            "\t\t\t\t\t<date:year>2005</date:year>\r\n"
                            "\t\t\t\t</date>\r\n"
                            "\t\t\t</series:date_modified>\r\n"
                            "\t\t\t<series:files>\r\n"
                            "\t\t\t\t<file>\r\n" +
                            fields_of("file", "\t\t\t\t", true) +
                            "\t\t\t\t\t<file:check>2</file:check>\r\n"
                            "\t\t\t\t</file>\r\n"
                            "\t\t\t</series:files>\r\n"
                            "\t\t\t<series:folders>\r\n"
                            "\t\t\t\t<folder>\r\n"
                            "\t\t\t\t\t<folder:name>F</folder:name>\r\n"
                            "\t\t\t\t\t<folder:extras>\r\n"
                            "\t\t\t\t\t\t<extra>\r\n" +
                            fields_of("extra", "\t\t\t\t\t\t", false) +
                            "\t\t\t\t\t\t</extra>\r\n"
                            "\t\t\t\t\t</folder:extras>\r\n"
                            "\t\t\t\t</folder>\r\n"
                            "\t\t\t</series:folders>\r\n"
                            "\t\t</series>\r\n";
  EXPECT_EQ(xml_export_text({s}), xml_head + block + "\t</Kelvara>\r\n");
}

TEST(XmlExport, ReturnDateBlockAndAParserReadsTheFile) {
  series_list list = xml_sample();
  // This is a local copy, so the changed lending has to be handed back with set_lending before the
  // export can see it.
  lendings lend = list[0].get_lending();
  // The flag decides whether a return date is written. Without it, xml_sample produces no
  // lent:date element.
  lend.has_return_date = true;
  lend.return_day = 9;
  lend.return_month = 10;
  lend.return_year = 2024;
  list[0].set_lending(lend);
  temp_folder dir;
  list_write_host host;
  ASSERT_TRUE(write_xml_export(dir.file("out.xml"), list, host));
  const std::string xml = read_bytes(dir.file("out.xml"));
  // The date block has the same form as the one for date_added but sits two tabs deeper, inside
  // the lent element.
  EXPECT_NE(xml.find("\t\t\t\t\t<lent:date>\r\n\t\t\t\t\t\t<date>\r\n\t\t\t\t\t\t\t<date:day>9</date:day>\r\n"),
            std::string::npos);
  // a real parser reads it whole
  const std::string cmd = "xmllint --noout " + dir.file("out.xml") + " 2>" + dir.file("err");
  // The command returns 0 only if xmllint is installed and finds the file well-formed. Its
  // messages go to a second file, which is shown when the check fails.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_bytes(dir.file("err"));
}

// The texts of every element with one of the names, in file order, as a parser reads them.
QStringList parsed_texts(const std::string& bytes, const QStringList& names, QString& error) {
  // The reader gets the raw bytes, not a decoded string, so it has to work out the encoding from
  // the XML declaration as an outside program would.
  QXmlStreamReader r(QByteArray::fromStdString(bytes));
  QStringList out;
  // The loop also ends on a parse error, because atEnd turns true then. The check after the loop
  // is what tells an error from a complete read.
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && names.contains(r.qualifiedName().toString()))
      out << r.readElementText();
  }
  // The caller's string is touched only on failure, so it has to be empty beforehand to mean
  // success.
  if (r.hasError()) error = r.errorString() + " at line " + QString::number(r.lineNumber());
  return out;
}

// One title is split into two literals because a hex escape takes in every hex digit after it:
// "\xDFe" would be a single escape, not ß followed by e.
TEST(XmlExport, LettersBeyondAsciiAreReadBackByXmlParsers) {
  // Windows-1252 bytes of letters the escape does not fold: ç ß € Œ ¿ and the curly quotes
  const std::string titles[] = {"Fran\xE7ois", "Stra\xDF" "e", "\x80 100", "\x8C" "uvre", "\xBFQui?", "\x93Hi\x94"};
  series_list list;
  for (const std::string& t : titles) list.push_back(titled(t));
  lendings lend;
  lend.lent = true;
  lend.to = "Fran\xE7oise \x80";
  list[0].set_lending(lend);
  temp_folder dir;
  list_write_host host;
  ASSERT_TRUE(write_xml_export(dir.file("out.xml"), list, host));
  const std::string bytes = read_bytes(dir.file("out.xml"));
  // The file holds ç as the single byte E7. Neither folding to "c" nor a change to UTF-8 would
  // pass.
  EXPECT_NE(bytes.find("<series:title>Fran\xE7ois</series:title>"), std::string::npos) << "the bytes stay";

  const std::string cmd = "xmllint --noout " + dir.file("out.xml") + " 2>" + dir.file("err");
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_bytes(dir.file("err"));

  QString error;
  const QStringList read = parsed_texts(bytes, {"series:title", "lent:to"}, error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // The texts come in file order, so the borrower of the first series stands between the first and
  // second titles. The byte 80 must be read as the euro sign, which holds in Windows-1252 but not
  // in Latin-1.
  EXPECT_EQ(read, (QStringList{QStringLiteral("Fran\u00e7ois"), QStringLiteral("Fran\u00e7oise \u20ac"),
                               QStringLiteral("Stra\u00dfe"), QStringLiteral("\u20ac 100"), QStringLiteral("\u0152uvre"),
                               QStringLiteral("\u00bfQui?"), QStringLiteral("\u201cHi\u201d")}));
}

TEST(Exports, UnwritableFileIsReportedAndTheOldFileStays) {
  temp_folder dir;
  list_write_host host;
  // The folder "missing" does not exist, so the file cannot be created, and the result must carry
  // a message as well as the failure.
  export_result r = write_txt_export(dir.file("missing/out.txt"), xml_sample(), names, host);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  testing::write_bytes(dir.file("old.xml"), "old");
  // Without write permission no entry can be created or renamed in the folder, though a writable
  // file in it could still be overwritten in place. The refusal expected below therefore depends
  // on the export not writing straight into the old file.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root is not bound by permission bits, so the write would succeed and the check is skipped.
  if (::geteuid() != 0) {
    EXPECT_FALSE(write_xml_export(dir.file("old.xml"), xml_sample(), host));
    EXPECT_EQ(read_bytes(dir.file("old.xml")), "old");
  }
}

}  // namespace
}  // namespace kelvbook
