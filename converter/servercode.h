// Server procedures: the ProcedureDLL procedures of a source run on the web server. They are
// split off into the CGI program, and the page keeps a stub that calls the server over HTTP.
#pragma once
#include <string>

#include "converter/run.h"

namespace tavlen {

// Takes the server procedures out of code and gives the client text: every line trimmed and
// followed by LF, each server procedure's body replaced by a stub that asks the CGI program
// for its result. With server procedures, fills the CGI template, saves it as "tempcgi.pb"
// beside the source and compiles it into CgiFilename; a failed build is reported as fatal
// but still gives the client text. "" when server code needs an empty CgiFilename or
// CgiAddress (after a fatal message); a code without LF gives "" as well.
std::string SplitServerCode(Run& run, const std::string& code);

// The dispatch block of the CGI program: one Case for each ProcedureDLL head of serverCode,
// matched on the lower-cased name and answered through HTTP_Content; "" without a head.
// Refills run.tokens.
std::string BuildRequestSelect(Run& run, const std::string& serverCode);

// The procedure's name as written, and its parameter text for the stub's data object
// ("'a': a, 'b': b"); both are appended to, so pass them empty. Refills run.tokens.
void ParseProcedureHead(Run& run, const std::string& head, std::string& name, std::string& parameters);

}  // namespace tavlen
