// Prints the client text that SplitServerCode makes of a PureBasic source, so that the browser
// tests can run the stubs of its server procedures against a test endpoint.
//   browser_stubpage SOURCE CGIADDRESS
// The CGI program is not built (no template is given); the messages go to standard error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "converter/servercode.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: browser_stubpage SOURCE CGIADDRESS\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  std::stringstream source;
  source << in.rdbuf();

  tavlen::Run run;
  run.SystemPath = "/nonexistent/";
  run.SourceFile = argv[1];
  run.settings.CgiFilename = "/nonexistent/app.cgi";
  run.settings.CgiAddress = argv[2];
  run.print = [](const std::string& line) { std::cerr << line << "\n"; };
  std::string client = tavlen::SplitServerCode(run, source.str());
  if (client.empty()) return 1;
  std::fwrite(client.data(), 1, client.size(), stdout);
  return 0;
}
