#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"

namespace tavlen {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Rows(const std::string& db_path, const char* query) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        row += (c ? "." : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// The build makes framework.db from the SQL rows and copies the runtime folder as system/.
TEST(RuntimeFolder, BuildMakesFrameworkDbAndSystemFolder) {
  const std::string sql = ReadFile(TAVLEN_SOURCE_DIR "/runtime/framework.sql");
  const std::string db = TAVLEN_APP_DIR "/framework.db";
  std::vector<std::string> functions = Rows(db, "Select LibraryName, FunctionName From Libraries");
  std::vector<std::string> constants = Rows(db, "Select Constant From Constants");
  EXPECT_EQ(static_cast<long>(functions.size()), CountString(sql, "INSERT INTO Libraries"));
  EXPECT_EQ(static_cast<long>(constants.size()), CountString(sql, "INSERT INTO Constants"));
  for (const char* row : {"String.Val", "String.Chr", "Sort.RandomizeList", "Common.Read", "Common.Restore",
                          "Common.End", "Map.AddMapElement", "Map.MapSize"})
    EXPECT_NE(std::find(functions.begin(), functions.end(), row), functions.end()) << row;

  for (const char* file : {"index.html", "js/core.js", "js/list.js", "js/map.js", "CGI/cgitemplate.pb"}) {
    const std::string source = ReadFile(std::string(TAVLEN_SOURCE_DIR "/runtime/") + file);
    EXPECT_FALSE(source.empty()) << file;
    EXPECT_EQ(ReadFile(std::string(TAVLEN_APP_DIR "/system/") + file), source) << file;
  }
  EXPECT_TRUE(ReadFile(TAVLEN_APP_DIR "/system/framework.sql").empty());
  EXPECT_TRUE(ReadFile(TAVLEN_APP_DIR "/system/CMakeLists.txt").empty());
}

}  // namespace
}  // namespace tavlen
