#pragma once
// Floats to text and back for the input files: the shortest text that reads back as the same
// float, and a strict reader (the whole word, no sign '+', no blanks). One file per target: the
// desktop's standard library does both with <charconv>; the web's (Emscripten 3.1.6) has no
// floating-point <charconv>, so web/ does the same with the C library.

#include <string>
#include <string_view>

namespace engine {

std::string FloatToText(float value);
bool TextToFloat(std::string_view word, float& out);

}  // namespace engine
