// Runs a script under node, for the tests that run converted programs.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavlen::noderun {

// The framework's scripts of runtime/, one after the other in the order in which its page
// loads them; a script that cannot be read fails the test.
inline std::string FrameworkScripts() {
  const std::string runtime = std::string(TAVLEN_SOURCE_DIR) + "/runtime/";
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << path;
    return bytes.str();
  };
  const std::string page = read(runtime + "index.html");
  static const std::regex script("<script src=\"(js/[^\"]+)\"></script>");
  std::string all;
  for (std::sregex_iterator m(page.begin(), page.end(), script), end; m != end; ++m)
    all += read(runtime + (*m)[1].str()) + "\n";
  return all;
}

// Writes content to a private temporary file named after the running test, runs node with
// args and then that file, and gives the lines node printed without the empty ones at the
// end. A node that cannot be started, or an exit code other than 0, fails the test; about
// goes with that failure.
inline std::vector<std::string> RunScript(const std::string& content, std::vector<std::string> args,
                                          const std::string& about) {
  // Tests run in processes of their own, possibly at the same time as others.
  const std::string path = platform::TempFolder() + "tavlen_node_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(std::random_device{}()) + ".js";
  EXPECT_TRUE(platform::WritePrivateFile(path, content));
  args.push_back(path);
  std::vector<std::string> lines;
  auto node = platform::RunProgramWithOutput("node", args, "");
  if (!node) {
    ADD_FAILURE() << "node cannot be started";
  } else {
    while (node->IsRunning()) lines.push_back(node->ReadLine());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    EXPECT_EQ(node->ExitCode(), 0) << about;
  }
  platform::DeleteFile(path);
  return lines;
}

}  // namespace tavlen::noderun
