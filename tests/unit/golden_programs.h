// The golden tests' programs, read whole, for tests that run every one.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Each program's path and text.
inline std::vector<std::pair<std::string, std::string>> golden_programs() {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto &f : std::filesystem::directory_iterator(UNITC_GOLDEN_DIR)) {
    if (f.path().extension() != ".u") continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    found.emplace_back(f.path().string(), text.str());
  }
  return found;
}
