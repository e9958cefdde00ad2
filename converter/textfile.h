// Whole-file text reading for the converter.
#pragma once
#include <string>

namespace tavlen {

// The whole file as single-byte text; "" when it is missing, a folder, empty or unreadable.
std::string LoadTextFile(const std::string& path);

}  // namespace tavlen
