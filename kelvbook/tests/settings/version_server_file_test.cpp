// The version server's settings file: its defaults, its text, what a bad file leaves, and
// the owner-only permissions of a file that holds a password.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kelvbook/settings/version_server_file.h"
#include "kelvbook/tests/test_support.h"

using namespace kelvbook;
using namespace kelvbook::settings;
using kelvbook::testing::read_bytes;
using kelvbook::testing::temp_folder;
using kelvbook::testing::write_bytes;

namespace {

// A failed stat gives ~0u. The mask 07777 leaves at most twelve bits, so no real file can yield
// that value and a missing file fails the comparison with 0600.
unsigned permissions_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ~0u;
  return st.st_mode & 07777;
}

// Each check is an EXPECT, so one run reports every field that strayed.
void expect_defaults(const platform::version_server_settings& s) {
  EXPECT_EQ(s.host, "127.0.0.1");
  EXPECT_EQ(s.port, 3306u);
  EXPECT_EQ(s.database, "kelvara");
  EXPECT_EQ(s.account, "kelvara");
  EXPECT_EQ(s.password, "");
  EXPECT_FALSE(s.require_verified_tls);
}

}  // namespace

TEST(VersionServerFile, AMissingFileKeepsTheBuiltInValues) {
  temp_folder dir;
  platform::version_server_settings s;
  read_version_server_file(dir.file(version_server_file_name), s);
  expect_defaults(s);
  EXPECT_EQ(version_server_text(s),
            "<versionServer>\r\n\t<host>127.0.0.1</host>\r\n\t<port>3306</port>\r\n\t<database>kelvara</database>\r\n"
            "\t<account>kelvara</account>\r\n\t<password></password>\r\n"
            "\t<requireVerifiedTls>false</requireVerifiedTls>\r\n</versionServer>\r\n");
}

TEST(VersionServerFile, ReadBackAndWrittenOwnerOnly) {
  temp_folder dir;
  const std::string path = dir.file(version_server_file_name);
  // an old file anyone could read is replaced by one only its owner can
  write_bytes(path, "<versionServer>\r\n</versionServer>\r\n");
  ::chmod(path.c_str(), 0644);
  // Every field gets a value other than its default, for example 3307 against 3306, so one that is
  // lost in writing or reading comes back as the default in `back` and fails.
  platform::version_server_settings s;
  s.host = "db.example.org";
  s.port = 3307;
  s.database = "versions";
  s.account = "reader";
  // The lone byte E9 is not valid UTF-8, so the password also shows that bytes pass through
  // unchanged in both directions.
  s.password = "s3cr\xe9t pass";
  s.require_verified_tls = true;
  ASSERT_TRUE(write_version_server_file(path, s));
  EXPECT_EQ(permissions_of(path), 0600u);
  platform::version_server_settings back;
  read_version_server_file(path, back);
  EXPECT_EQ(back.host, "db.example.org");
  EXPECT_EQ(back.port, 3307u);
  EXPECT_EQ(back.database, "versions");
  EXPECT_EQ(back.account, "reader");
  EXPECT_EQ(back.password, "s3cr\xe9t pass");
  EXPECT_TRUE(back.require_verified_tls);
  // a new file too
  const std::string fresh = dir.file("fresh.xml");
  ASSERT_TRUE(write_version_server_file(fresh, s));
  EXPECT_EQ(permissions_of(fresh), 0600u);
}

TEST(VersionServerFile, BadValuesKeepTheBuiltInOnes) {
  // 70000 is above 65535, the highest port, and 0 and -1 lie below the accepted range. The entry
  // with a NUL byte needs its explicit length, since a conversion from const char* would stop at
  // the NUL.
  const std::string bad_files[] = {
      "<versionServer>\r\n\t<port>abc</port>\r\n\t<host></host>\r\n</versionServer>\r\n",
      "<versionServer>\r\n\t<port>70000</port>\r\n",
      "<versionServer>\r\n\t<port>0</port>\r\n\t<port>-1</port>\r\n\t<port>99999999999999999999</port>\r\n",
      "<versionServer>\r\n\t<port>3307",  // cut off in the middle of a line
      "<versionServer>\r\n\t<requireVerifiedTls>yes</requireVerifiedTls>\r\n"
      "\t<requireVerifiedTls>1</requireVerifiedTls>\r\n",
      std::string("\xff\xfe<\0host>x\n<<port>>\n<unknown>1</unknown>\n", 36),
      std::string(20000, 'x') + "\n",
      "",
  };
  temp_folder dir;
  for (const std::string& bytes : bad_files) {
    write_bytes(dir.file(version_server_file_name), bytes);
    // A new object for each file, so a value taken from one file cannot carry over into the next
    // check.
    platform::version_server_settings s;
    read_version_server_file(dir.file(version_server_file_name), s);
    SCOPED_TRACE(bytes.substr(0, 60));
    expect_defaults(s);
  }
}
