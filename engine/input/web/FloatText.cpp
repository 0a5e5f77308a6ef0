/*
 * Converts floats to text and back through the C library, keeping the shortest text that reads
 * back exactly.
 */
#include "engine/input/FloatText.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FloatToText(float value) {
  char buffer[32];
  // The fewest significant digits that read back exactly; nine always do.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    // 0.5 stops at one digit; NaN equals nothing, so it runs all nine passes.
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

bool TextToFloat(std::string_view word, float& out) {
  if (word.empty() || word.size() > 64) return false;
  const unsigned char first = static_cast<unsigned char>(word.front());
  // strtof alone would skip leading spaces and accept a plus sign.
  if (!(std::isdigit(first) || first == '-' || first == '.')) return false;
  // strtof needs a terminating null, which a string_view does not promise.
  const std::string text(word);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

}  // namespace engine
