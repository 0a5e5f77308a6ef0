// Numbers a field cannot hold, counts outside their range and fields a record does not know: each
// is reported with the file and the field, and none escapes the loader or stops the decoding of
// the rest of the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/assets/Assets.h"
#include "tests/support/TempDir.h"

namespace rangetest {

struct Ring {
  float radius = 0.0f;
  int num = 0;
};
void Decode(const engine::AssetReader& r, Ring& out) {
  r.FieldIn("radius", out.radius, 0.1f, 10.0f);
  r.FieldIn("num", out.num, 1, 64);
}

struct Config {
  std::string name;
  double scale = 0.0;
  std::int16_t small = 0;
  bool flag = false;
  glm::vec4 color{1.0f};
  std::vector<Ring> rings;
};
void Decode(const engine::AssetReader& r, Config& out) {
  r.Field("name", out.name);
  r.Optional("scale", out.scale, 1.0);
  r.Optional("small", out.small, std::int16_t{0});
  r.Optional("flag", out.flag, false);
  r.Optional("color", out.color, glm::vec4(1.0f));
  r.Field("rings", out.rings) && r.CheckCount("rings", out.rings.size(), 1, 3);
}

}  // namespace rangetest

namespace {

using engine::Assets;

// The messages of loading `json` as a Config, or an empty list when it loads.
std::vector<std::string> Problems(const std::string& json) {
  TempDir dir;
  dir.Write("config.json", json);
  const std::filesystem::path saved = Assets::Root();
  Assets::SetRoot(dir.Path());
  engine::AssetResult<rangetest::Config> loaded = Assets::Load<rangetest::Config>("config");
  Assets::SetRoot(saved);
  std::vector<std::string> lines;
  if (loaded) return lines;
  std::string error = loaded.Error();
  for (std::size_t at = 0; at <= error.size();) {
    std::size_t end = std::min(error.find('\n', at), error.size());
    lines.push_back(error.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(DataRange, EveryBadValueIsNamedOnceWithItsFileAndField) {
  struct Case {
    std::string json;
    std::vector<std::string> problems;
  };
  const std::string ring = R"({"radius": 1, "num": 3})";
  const Case cases[] = {
      {R"({"name": "a", "rings": [{"radius": 1, "num": 3}]})", {}},
      // Both ends of every range belong to it: a value at its bound, the type's own limits, a list
      // with exactly its largest count.
      {R"({"name": "a", "rings": [{"radius": 10, "num": 64}, {"radius": 0.1, "num": 1}]})", {}},
      {R"({"name": "a", "small": 32767, "rings": [{"radius": 1, "num": 3}]})", {}},
      {R"({"name": "a", "small": -32768, "rings": [{"radius": 1, "num": 3}]})", {}},
      {R"({"name": "a", "color": [3.4e38, -3.4e38, 0, 1], "rings": [{"radius": 1, "num": 3}]})", {}},
      {R"({"name": "a", "rings": [)" + ring + "," + ring + "," + ring + "]}", {}},
      // Numbers no double holds: named, never thrown; the rest of the file is still decoded.
      {R"({"name": "a", "scale": 1e400, "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'scale': the number 1e400 is too large for a number"}},
      {R"({"name": "a", "rings": [{"radius": 1, "num": 3}, {"radius": -1e999, "num": 0}]})",
       {"config.json: field 'rings[1].radius': the number -1e999 is too large for a number",
        "config.json: field 'rings[1].num': must be from 1 to 64, got 0"}},
      {R"({"name": "a", "color": [1, 1e400, 1, 1e400], "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'color[1]': the number 1e400 is too large for a number",
        "config.json: field 'color[3]': the number 1e400 is too large for a number"}},
      {"1e400", {"config.json: the number 1e400 is too large for a number"}},
      // Numbers too large for the field's own type.
      {R"({"name": "a", "color": [1, 1e39, 1, 1], "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'color[1]': the number 1e+39 is out of range (a number from -3.40282347e+38 to "
        "3.40282347e+38)"}},
      {R"({"name": "a", "small": 40000, "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'small': expected an integer from -32768 to 32767, got 40000"}},
      // ... and too far below it: refused, never turned into -inf or wrapped round.
      {R"({"name": "a", "color": [1, -1e39, 1, 1], "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'color[1]': the number -1e+39 is out of range (a number from -3.40282347e+38 to "
        "3.40282347e+38)"}},
      {R"({"name": "a", "small": -32769, "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'small': expected an integer from -32768 to 32767, got -32769"}},
      {R"({"name": "a", "rings": [{"radius": 1, "num": -3000000000}]})",
       {"config.json: field 'rings[0].num': expected an integer from -2147483648 to 2147483647, got "
        "-3000000000"}},
      {R"({"name": "a", "rings": [{"radius": 1, "num": -123456789012345678901234567890}]})",
       {"config.json: field 'rings[0].num': expected an integer from -2147483648 to 2147483647, got "
        "-1.2345678901234568e+29"}},
      {R"({"name": "a", "rings": [{"radius": 1, "num": 123456789012345678901234567890}]})",
       {"config.json: field 'rings[0].num': expected an integer from -2147483648 to 2147483647, got "
        "1.2345678901234568e+29"}},
      // Counts and sizes outside their range.
      {R"({"name": "a", "rings": [{"radius": 1, "num": 65}]})",
       {"config.json: field 'rings[0].num': must be from 1 to 64, got 65"}},
      {R"({"name": "a", "rings": [{"radius": 0.05, "num": 3}]})",
       {"config.json: field 'rings[0].radius': must be from 0.100000001 to 10, got 0.0500000007"}},
      {R"({"name": "a", "rings": []})",
       {"config.json: field 'rings': must hold from 1 to 3 entries, holds 0"}},
      {R"({"name": "a", "rings": [)" + ring + "," + ring + "," + ring + "," + ring + "]}",
       {"config.json: field 'rings': must hold from 1 to 3 entries, holds 4"}},
      // Fields a record does not know, at any depth; a misspelt optional field is not its fallback.
      {R"({"name": "a", "scal": 2, "rings": [{"radius": 1, "num": 3}]})",
       {"config.json: field 'scal': is not a field of this record"}},
      {R"({"name": "a", "rings": [{"radius": 1, "num": 3, "nun": 4}]})",
       {"config.json: field 'rings[0].nun': is not a field of this record"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(Problems(c.json), c.problems);
  }
}

TEST(DataRange, PositionsAfterANumberOutOfRangeStayTrue) {
  // The value read as null keeps the length of the text, so a later syntax error is where it is.
  std::vector<std::string> problems = Problems("{\"name\": \"a\", \"scale\": 1e400,\n \"rings\": [}");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("config.json: line 2, column 12: malformed JSON", 0), 0u) << problems[0];
}

}  // namespace
