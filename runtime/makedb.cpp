// Builds framework.db from its rows written as SQL:  makedb rows.sql framework.db
// The database is made beside the target under a temporary name and then moved into place,
// so a failed build never leaves a half-filled framework.db behind.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: makedb rows.sql framework.db\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "makedb: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream sql;
  sql << in.rdbuf();

  const std::filesystem::path target = argv[2];
  const std::filesystem::path temporary = target.string() + ".new";
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temporary.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  char* error = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, ("BEGIN;\n" + sql.str() + "\nCOMMIT;").c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::cerr << "makedb: " << (error ? error : sqlite3_errmsg(db)) << "\n";
    sqlite3_free(error);
    sqlite3_close(db);
    std::filesystem::remove(temporary, ignored);
    return 1;
  }
  if (sqlite3_close(db) != SQLITE_OK) return 1;
  std::filesystem::rename(temporary, target, ignored);
  if (ignored) {
    std::cerr << "makedb: cannot write " << target << ": " << ignored.message() << "\n";
    return 1;
  }
  return 0;
}
