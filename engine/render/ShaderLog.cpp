// Turning a GL compiler log into messages that name the shader, the stage and the line.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Backend.h"

namespace engine {

std::string DescribeShaderLog(std::string_view shader, std::string_view stage, std::string_view source,
                              std::string_view log) {
  std::vector<std::string_view> lines;
  // The <= adds an empty last line when the source ends in a newline.
  for (std::size_t start = 0; start <= source.size();) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    lines.push_back(source.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  std::istringstream in{std::string(log)};
  std::string entry;
  while (std::getline(in, entry)) {
    if (entry.empty()) continue;
    // Mesa writes "0:12(5): error: ...", others "ERROR: 0:12: ..."; take the number after "0:".
    int line = 0;
    std::size_t at = entry.find("0:");
    if (at != std::string::npos) std::sscanf(entry.c_str() + at + 2, "%d", &line);
    out += "shader '" + std::string(shader) + "' (" + std::string(stage) + ")";
    if (line > 0) out += ", line " + std::to_string(line);
    out += ": " + entry + "\n";
    if (line > 0 && static_cast<std::size_t>(line) <= lines.size()) {
      out +=
          "  " + std::to_string(line) + " | " + std::string(lines[static_cast<std::size_t>(line) - 1]) + "\n";
    }
  }
  return out.empty()
             ? "shader '" + std::string(shader) + "' (" + std::string(stage) + ") failed without a log\n"
             : out;
}

}  // namespace engine
