/*
 * Tests that LoadProfiles turns "[profile:name]" groups of an INI file into a list of Profile
 * records, and that IniFile reads, rewrites and creates a single top-level key. Each case writes
 * its bytes to a new file in a TempDir folder, loads it, and compares the result with Describe's
 * text form, so a mismatch shows which fields were read. Load first puts a stale entry in the
 * list, so any case also checks that loading replaces the list rather than appending to it. The
 * IniFile tests read the file back after Close: a file that is only read keeps its bytes, WriteKey
 * changes only its own line, and Create empties the file at once.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ini.h"
#include "common/profiles.h"

namespace tavlen {
namespace {

namespace fs = std::filesystem;

// Owns a new folder for one test and deletes it with everything in it when the object goes out of
// scope.
class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "tavlen_profiles_XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX in the buffer it is given, so the template has to
    // live in a mutable string passed through data().
    path_ = mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    // This overload reports failure through ec rather than throwing, so the destructor cannot
    // throw while a test is unwinding.
    fs::remove_all(path_, ec);
  }
  // Binary mode keeps CR and LF bytes exactly as given. The temporary stream is flushed and closed
  // at the end of its statement, so the file is complete before the path is returned.
  std::string File(const std::string& name, const std::string& bytes) const {
    std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Only builds the name and creates nothing. Path("") names the folder itself, which the
  // unreadable-file test relies on.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads the whole file in binary. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A profile as "name{key=value,...}" with its non-empty fields in record order.
std::string Describe(const Profile& p) {
  std::string out = p.ProfileName + "{";
  // The order of this table, not the order of keys in the file, sets the output order. For
  // example, "serverpath" written before "applicationname" still gives
  // "web{applicationname=app,serverpath=/srv/www}".
  const std::pair<const char*, const std::string*> fields[] = {
      {"applicationname", &p.applicationname}, {"serverpath", &p.serverpath}, {"serveraddress", &p.serveraddress},
      {"cgifilename", &p.cgifilename},         {"cgiaddress", &p.cgiaddress}, {"ftphost", &p.ftphost},
      {"ftpuser", &p.ftpuser},                 {"ftppass", &p.ftppass},       {"jqueryuicss", &p.jqueryuicss},
      {"jqueryuijs", &p.jqueryuijs},           {"jqueryjs", &p.jqueryjs}};
  bool first = true;
  for (const auto& [key, value] : fields) {
    // Empty fields are left out, so a profile with no keys prints as "name{}", and a blank value
    // cannot be told from an absent one.
    if (value->empty()) continue;
    if (!first) out += ",";
    out += std::string(key) + "=" + *value;
    first = false;
  }
  return out + "}";
}

Profile Named(const std::string& name) {
  Profile p;
  p.ProfileName = name;
  return p;
}

std::vector<std::string> Load(const std::string& bytes) {
  TempDir dir;
  Profiles profiles;
  // If LoadProfiles appended instead of replacing the list, every result would begin with
  // "stale{}", and even the empty-file case would fail.
  profiles.push_back(Named("stale"));  // LoadProfiles must empty the list first
  LoadProfiles(dir.File("Tavlen.ini", bytes), profiles);
  std::vector<std::string> out;
  for (const Profile& p : profiles) out.push_back(Describe(p));
  return out;
}

using Names = std::vector<std::string>;

// Each case gives the raw file bytes and the Describe text expected for every profile, in file
// order. An empty expected list means no group counted as a profile.
TEST(LoadProfiles, FileRules) {
  struct Case {
    const char* what;
    std::string bytes;
    Names expected;
  };
  const Case cases[] = {
      {"the system's own form", "[profile:web]\r\nserverpath = /srv/www\r\napplicationname = app\r\n", {"web{applicationname=app,serverpath=/srv/www}"}},
      {"every key", "[profile:all]\napplicationname=a\nserverpath=b\nserveraddress=c\ncgifilename=d\ncgiaddress=e\n"
                    "ftphost=f\nftpuser=g\nftppass=h\njqueryuicss=i\njqueryuijs=j\njqueryjs=k\n",
       {"all{applicationname=a,serverpath=b,serveraddress=c,cgifilename=d,cgiaddress=e,ftphost=f,ftpuser=g,ftppass=h,"
        "jqueryuicss=i,jqueryuijs=j,jqueryjs=k}"}},
      {"group case is exact", "[Profile:web]\nserverpath=x\n[PROFILE:b]\nserverpath=y\n", {}},
      {"blank before the name", "[ profile:web]\nserverpath=x\n", {}},
      {"blanks inside belong to the name", "[profile: web ]\n", {" web {}"}},
      {"duplicate groups", "[profile:web]\nserverpath=a\n[profile:web]\nserveraddress=b\n", {"web{serverpath=a}", "web{serveraddress=b}"}},
      {"empty profile name", "[profile:]\nserverpath=a\n", {"{serverpath=a}"}},
      {"every prefix removed", "[profile:a profile:b]\n", {"a b{}"}},
      {"value stripped of blanks and tabs", "[profile:w]\nserverpath=  \t D:\\www \t  \n", {"w{serverpath=D:\\www}"}},
      {"key name in another case", "[profile:w]\nServerPath = D:\\www\nSERVERPATH=x\n", {"w{}"}},
      {"value holding =", "[profile:w]\napplicationname = a=b\n", {"w{applicationname=a=b}"}},
      {"key name loses trailing blanks and tabs", "[profile:w]\nserverpath \t = x\n", {"w{serverpath=x}"}},
      {"later key wins", "[profile:w]\nserverpath=a\nserverpath=b\n", {"w{serverpath=b}"}},
      {"keys above the first group", "serverpath=a\napplicationname=b\n[profile:w]\ncgiaddress=c\n", {"w{cgiaddress=c}"}},
      {"comments and other groups", "; serverpath=a\n[profile:w]\n;serverpath=b\n  ; cgiaddress=x\n[other]\nserverpath=c\n[profile:v]\n",
       {"w{}", "v{}"}},
      {"indented lines", "  \t[profile:w]\n\t  serverpath=a\n", {"w{serverpath=a}"}},
      {"text after ]", "[profile:w] ; note\nserverpath=a\n", {"w{serverpath=a}"}},
      {"group without ]", "[profile:w\nserverpath=a\n", {"w{serverpath=a}"}},
      {"line without = is no key", "[profile:w]\nserverpath\nserverpath=a\ncgiaddress\n", {"w{serverpath=a}"}},
      {"CR line ends", "[profile:w]\rserverpath=a\rcgiaddress=b", {"w{serverpath=a,cgiaddress=b}"}},
      {"mixed line ends and empty lines", "[profile:w]\r\n\r\n\nserverpath=a\r\rcgiaddress=b\n\r\n", {"w{serverpath=a,cgiaddress=b}"}},
      {"UTF-8 mark narrows", "\xEF\xBB\xBF[profile:m\xC3\xBC]\nserverpath=/w/\xC3\xBC\xE2\x82\xAC\n", {"m\xFC{serverpath=/w/\xFC?}"}},
      {"no mark keeps bytes", "[profile:m\xC3\xBC]\nserverpath=/w/\xFC\n", {"m\xC3\xBC{serverpath=/w/\xFC}"}},
      {"mark alone", "\xEF\xBB\xBF", {}},
      {"empty file", "", {}},
  };
  // The case label is streamed into the failure message, so a failing row names its rule.
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), c.expected) << c.what;
}

TEST(LoadProfiles, UnreadableFileGivesEmptyList) {
  TempDir dir;
  Profiles profiles{Named("stale")};
  LoadProfiles(dir.Path("missing.ini"), profiles);
  EXPECT_TRUE(profiles.empty());
  profiles.push_back(Named("stale"));
  // Stale is added again before this call, so the folder case is checked on its own and not on the
  // list the missing-file call left empty.
  LoadProfiles(dir.Path(""), profiles);  // a folder
  EXPECT_TRUE(profiles.empty());
}

TEST(IniFile, ReadsTopKeyUnderTheRules) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // Per these cases, ReadKey matches the key name in any letter case and trims blanks and tabs
  // from the value. The first of two copies wins, and a key under a group is not found. "Other =
  // x" gives an empty string, the same as an empty value.
  const Case cases[] = {
      {"SelectedProject = web\r\n", "web"},
      {"SelectedProject = \r\n", ""},
      {"selectedproject=\t my web \t\n", "my web"},
      {"SelectedProject = a\r\nSelectedProject = b\r\n", "a"},
      {"; SelectedProject = a\nSelectedProject=b", "b"},
      {"[group]\nSelectedProject = a\n", ""},
      {"Other = x\n", ""},
      {"\xEF\xBB\xBFSelectedProject = \xC3\xBC", "\xFC"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    IniFile ini;
    ASSERT_TRUE(ini.Open(dir.File("Kestrel.ini", c.bytes)));
    EXPECT_EQ(ini.ReadKey("SelectedProject"), c.expected) << c.bytes;
    EXPECT_TRUE(ini.Close());
    // The bytes are compared with what was written, so an Open and Close with no WriteKey must not
    // normalise line ends or drop the byte-order mark.
    EXPECT_EQ(Slurp(dir.Path("Kestrel.ini")), c.bytes) << "a file only read is not rewritten";
  }
  IniFile ini;
  EXPECT_FALSE(ini.Open(dir.Path("missing.ini")));
}

TEST(IniFile, WriteKeyChangesOnlyItsLine) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // An existing line is rewritten as "SelectedProject = " plus the value and CRLF, in the spelling
  // passed in, while the other lines keep their own line ends. A missing key goes above the first
  // group, and an unterminated last line first gets a CRLF: "Other = 1" becomes "Other =
  // 1\r\nSelectedProject = \r\n".
  const Case cases[] = {
      {"SelectedProject = web\r\n", "SelectedProject = \r\n"},
      {"selectedproject=web", "SelectedProject = \r\n"},
      {"", "SelectedProject = \r\n"},
      {"; note\nOther = 1\n", "; note\nOther = 1\nSelectedProject = \r\n"},
      {"Other = 1", "Other = 1\r\nSelectedProject = \r\n"},
      {"Other = 1\n[g]\nSelectedProject = x\n", "Other = 1\nSelectedProject = \r\n[g]\nSelectedProject = x\n"},
      {"A = 1\rSelectedProject = x\rB = 2\r", "A = 1\rSelectedProject = \r\nB = 2\r"},
      {"\xEF\xBB\xBFSelectedProject = \xC3\xBC\r\n", "\xEF\xBB\xBFSelectedProject = \r\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    IniFile ini;
    ASSERT_TRUE(ini.Open(dir.File("Kestrel.ini", c.bytes)));
    ini.WriteKey("SelectedProject", "");
    EXPECT_TRUE(ini.Close());
    EXPECT_EQ(Slurp(dir.Path("Kestrel.ini")), c.expected) << c.bytes;
  }
}

TEST(IniFile, CreateWritesTheOneLine) {
  TempDir dir;
  std::string path = dir.File("Kestrel.ini", "SelectedProject = old\r\n[g]\nx=1\n");
  IniFile ini;
  ASSERT_TRUE(ini.Create(path));
  // Create truncates the existing file before any WriteKey or Close, so its old key and group are
  // already gone.
  EXPECT_EQ(Slurp(path), "") << "created anew, empty at once";
  ini.WriteKey("SelectedProject", "my web");
  EXPECT_TRUE(ini.Close());
  EXPECT_EQ(Slurp(path), "SelectedProject = my web\r\n");

  // The same IniFile object is used again after Close, so Create must start from a fresh state and
  // not carry over the earlier value.
  ASSERT_TRUE(ini.Create(path));
  ini.WriteKey("SelectedProject", "");
  EXPECT_TRUE(ini.Close());
  EXPECT_EQ(Slurp(path), "SelectedProject = \r\n");

  // Create fails when the folder does not exist instead of making it.
  EXPECT_FALSE(ini.Create(dir.Path("no/such/folder/Kestrel.ini")));
#ifndef _WIN32
  // A pipe of that name is left alone at once rather than waited on for a reader.
  const std::string pipe = dir.Path("pipe.ini");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(ini.Create(pipe));
  // The pipe must still be a FIFO after Create, neither replaced by a regular file nor removed.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
#endif
}

}  // namespace
}  // namespace tavlen
