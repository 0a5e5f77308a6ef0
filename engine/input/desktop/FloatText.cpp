/*
 * Converts floats to their shortest exact text and back with charconv, whatever the locale.
 */
#include "engine/input/FloatText.h"

#include <charconv>

namespace engine {

std::string FloatToText(float value) {
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

bool TextToFloat(std::string_view word, float& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // The whole word must be consumed: "1.5x" stops at the x and fails.
  return ec == std::errc() && ptr == end;
}

}  // namespace engine
