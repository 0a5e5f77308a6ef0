// Materials by shader property name, and the messages a broken shader gives.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Material.h"

namespace {

using engine::Material;
using engine::ShaderFamily;
using engine::vec4;

// Writes material properties by name and reads them back for three shader families, then turns to
// an unknown name, a value of the wrong type and the text made from a shader compiler's log. A
// LogCapture set up before the material collects what the material logs, so silence can be checked
// as well as a message. The shader log test needs neither a material nor a compiler: it passes
// plain strings to DescribeShaderLog.
TEST(Material, KnowsEachFamilysPropertiesAndKeepsWhatIsWritten) {
  struct Case {
    ShaderFamily family;
    std::vector<const char*> colours;
    std::vector<const char*> floats;
  };
  const Case cases[] = {
      {ShaderFamily::Gradient,
       {"_ColorLow", "_ColorHigh", "_ColorX", "_ColorY"},
       {"_yPosLow", "_yPosHigh", "_GradientStrength", "_EmissiveStrengh"}},
      {ShaderFamily::Sky,
       {"_Color1", "_Color2"},
       {"_Intensity", "_Exponent", "_UpVectorPitch", "_UpVectorYaw"}},
      {ShaderFamily::Unlit, {"_Color"}, {}},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    auto m = Material::Create(c.family, "m");
    // The value goes up by 1 per property, so no two share one: for Gradient the colours get 1.5
    // to 4.5 and the floats 5.5 to 8.5. Two names that ended up in the same slot would show in the
    // read-back.
    float value = 1.5f;
    for (const char* name : c.colours) {
      m->SetColor(name, vec4(value, 0.25f, 0.5f, 1));
      value += 1;
    }
    for (const char* name : c.floats) {
      m->SetFloat(name, value);
      value += 1;
    }
    // The read-back starts from the same value and walks the names in the same order as the
    // writes; a change to one pair of loops has to be made in the other.
    value = 1.5f;
    for (const char* name : c.colours) {
      EXPECT_EQ(m->GetColor(name), vec4(value, 0.25f, 0.5f, 1)) << name;
      value += 1;
    }
    for (const char* name : c.floats) {
      EXPECT_EQ(m->GetFloat(name), value) << name;
      value += 1;
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << "known properties write silently: " << log.Lines().front().text;
  }
}

TEST(Material, AnUnknownNameIsKeptAndReportedOnceAndAWrongTypeIsRefused) {
  engine::LogCapture log;
  auto m = Material::Create(ShaderFamily::Gradient, "prop");
  m->SetFloat("_EmissiveStrength", 2.0f);  // the correct English spelling is not the property's name
  m->SetFloat("_EmissiveStrength", 3.0f);
  EXPECT_EQ(m->GetFloat("_EmissiveStrength"), 3.0f);
  EXPECT_EQ(m->GetFloat("_EmissiveStrengh"), 0.0f);
  EXPECT_EQ(log.Count("has no property _EmissiveStrength"), 1);

  // A float written to a colour property is dropped with a warning, unlike the unknown name above,
  // which is stored.
  m->SetFloat("_ColorLow", 1.0f);
  EXPECT_TRUE(log.Contains("Material 'prop': _ColorLow is a colour property", engine::LogLevel::Warning));
  EXPECT_EQ(m->GetColor("_ColorLow").a, 1.0f) << "the colour is unchanged";
}

TEST(ShaderLog, NamesTheShaderTheStageAndTheLine) {
  const char* source = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0) * missing; }\n";
  std::string message =
      engine::DescribeShaderLog("gradient", "fragment", source, "0:3(30): error: `missing' undeclared\n");
  EXPECT_NE(message.find("shader 'gradient' (fragment), line 3"), std::string::npos) << message;
  EXPECT_NE(message.find("3 | void main() { c = vec4(1.0) * missing; }"), std::string::npos) << message;
  // An empty compiler log must still give a message that names the shader and the stage.
  EXPECT_NE(engine::DescribeShaderLog("sky", "vertex", source, "").find("shader 'sky' (vertex)"),
            std::string::npos);
}

}  // namespace
