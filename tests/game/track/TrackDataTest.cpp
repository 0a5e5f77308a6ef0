// The track's data: the prop configuration file and the rules of a generator's configuration.

#include "game/track/TrackData.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using spinward::CheckTrackConfig;
using spinward::LoadPropConfigs;

// Loads the prop configurations and holds them against the rest of the track's data.
// LoadPropConfigs reads Track/props.json under the current asset root and, for the broken files
// tried here, logs an error and returns nothing. CheckTrackConfig compares a filled generator with
// a level table and the pipe skins, and CheckTrackFiles goes through the data files themselves;
// both return a list of messages, empty when all is well. TempAssets points the root at its own
// directory, so a test of the shipped files must call SetRoot after creating it.
TEST(PropFile, TheShippedFileHasAConfigurationPerPipeSkin) {
  engine::LogCapture log;
  harness::TempAssets assets;
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  std::vector<spinward::PipeGenerator::PropConfig> configs = LoadPropConfigs();
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
  ASSERT_GE(configs.size(), 3u);
  EXPECT_EQ(configs[0].name, "pipe_1");
  EXPECT_NE(configs[0].mesh, nullptr);
  EXPECT_EQ(configs[0].propParams.size(), 3u);
  // Against the shipped catalogue and level table, with a complete set of templates.
  spinward::PipeGenerator generator;
  generator.propList = configs;
  auto segment = std::make_shared<engine::Template>("Segment");
  generator.pipePrefabs = {segment};
  generator.finishPipe = segment;
  generator.smallObstacles = generator.mediumObstacles = generator.bigObstacles = {segment, segment};
  std::vector<spinward::LevelConfig> levels =
      harness::Levels(100, {{spinward::ObstacleType::solid, 30}, {spinward::ObstacleType::empty, 20}});
  EXPECT_EQ(CheckTrackConfig(generator, levels, "GamePlay"), std::vector<std::string>{});
}

TEST(PropFile, TheShippedTrackAndSkinFilesPassTheDataCheck) {
  engine::LogCapture log;
  harness::TempAssets assets;
  harness::Templates templates;
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  // The skins refer to templates by name, so the names the shipped files use have to be registered
  // before the check.
  templates.RegisterUnderShippedNames();
  EXPECT_EQ(spinward::CheckTrackFiles(), std::vector<std::string>{});
  // A skin without its configuration is named.
  engine::Assets::SetRoot(assets.Root());
  assets.Write("Track/props.json", R"({"configs": []})");
  assets.Write("Skins/Pipes/pipe_1.json", harness::SkinJson(true, "\"test_prop\""));
  // This ring skin has no prop configuration either, and the expected list does not mention it:
  // only pipe skins are matched by name with props.json.
  assets.Write("Skins/Rings/ring_1.json", harness::SkinJson(true, "\"test_cutter\""));
  assets.Write("Themes/themes.json", R"({"themes": []})");
  EXPECT_EQ(
      spinward::CheckTrackFiles(),
      std::vector<std::string>{
          "Track/props.json: field 'configs': no configuration is named 'pipe_1', the name of a pipe skin"});
}

// Each document breaks one rule and is otherwise valid, so the logged message can only come from
// that rule. Some cases give just the field's path and leave the wording after it open.
TEST(PropFile, EveryBrokenRuleNamesTheFileAndTheField) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Numbers appear in the messages as the stored float, written with nine digits: 0.0001 reads
  // 9.99999975e-05 and the lower limit 0.1 reads 0.100000001. The count 2000000000 still fits a
  // 32-bit int, so the range check refuses it, whereas 1e400 is beyond even a double and gets a
  // message of its own.
  const Case cases[] = {
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].propParams': must hold from 3 to 16 entries, holds 2"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 0,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].lineSpace': must be from 0.5 to 10, got 0"},
      // Counts and sizes that would stall the game: lines on a pipe, props on a ring.
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 0.0001,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].lineSpace': must be from 0.5 to 10, got 9.99999975e-05"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 2000000000}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].propParams[1].num': must be from 1 to 64, got 2000000000"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 0}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].propParams[1].num': must be from 1 to 64, got 0"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1e30, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].propParams[0].radius': must be from 0.100000001 to 10, got 1.00000002e+30"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1e400,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].lineSpace': the number 1e400 is too large for a number"},
      // A misspelt optional field is refused, not taken as its fallback.
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1, "randomOfset": true,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].randomOfset': is not a field of this record"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1, "num": 3, "numb": 4}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].propParams[0].numb': is not a field of this record"},
      {R"({"configs": [{"name": "a", "mesh": "torus", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].mesh': unknown dust mesh 'torus'"},
      {R"({"configs": [{"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
            "propParams": [{"radius": 1, "num": 3.5}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[0].propParams[0].num'"},
      {R"({"configs": [
            {"name": "a", "mesh": "cube", "meshScale": 1, "lineSpace": 1,
             "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]},
            {"name": "a", "mesh": "gem", "meshScale": 1, "lineSpace": 2,
             "propParams": [{"radius": 1, "num": 3}, {"radius": 1, "num": 3}, {"radius": 1, "num": 3}]}]})",
       "field 'configs[1].name': 'a' is already the name of configs[0]"},
  };
  for (const Case& c : cases) {
    // A new log for each case, so that a message from an earlier one cannot satisfy the search
    // below.
    engine::LogCapture log;
    harness::TempAssets assets;
    assets.Write("Track/props.json", c.json);
    // One bad entry discards the whole file: in the last case configs[0] is valid on its own, yet
    // nothing is returned.
    EXPECT_TRUE(LoadPropConfigs().empty());
    EXPECT_TRUE(log.Contains(std::string("Track/props.json: ") + c.message, engine::LogLevel::Error))
        << c.message << "\n got: " << (log.Lines().empty() ? "" : log.Lines()[0].text);
  }
}

// Breaks seven rules at once and expects seven messages. Whole lists are compared, so the order of
// the checks and the absence of any further message matter too.
TEST(TrackConfig, TheGeneratorsRulesAreCheckedAgainstTheLevelTableAndTheCatalogue) {
  engine::LogCapture log;
  harness::TempAssets assets;
  harness::Templates templates;
  // No configuration carries this skin's name, and the expected messages do not ask for one,
  // unlike pipe_2, which is reported.
  assets.Write("Skins/Pipes/pipe_0_random.json", harness::SkinJson(true, "\"test_prop\""));
  assets.Write("Skins/Pipes/pipe_1.json", harness::SkinJson(true, "\"test_prop\""));
  assets.Write("Skins/Pipes/pipe_2.json", harness::SkinJson(false, "\"test_prop\""));
  spinward::PipeGenerator generator;
  auto shortConfig = harness::TestPropConfig("pipe_1");
  // Leaves two entries where the sizes Small, Medium and Big need three.
  shortConfig.propParams.pop_back();
  generator.propList = {shortConfig, harness::TestPropConfig("pipe_1")};
  // The arrays are indexed by obstacle kind. The small one is complete for kinds 0 and 1, the
  // medium one lacks kind 1, and the big one has a place for it that holds no template.
  generator.smallObstacles = {templates.solid, templates.inverse};
  generator.mediumObstacles = {templates.solid};
  generator.bigObstacles = {templates.solid, nullptr};
  // Both kinds have a weight above 0, so every obstacle array must offer a template for kind 1 as
  // well as kind 0.
  const std::vector<spinward::LevelConfig> levels =
      harness::Levels(100, {{spinward::ObstacleType::solid, 50}, {spinward::ObstacleType::empty, 10}});
  const std::vector<std::string> expected = {
      "GamePlay: field 'propList[0].propParams': needs 3 entries (Small, Medium, Big), has 2",
      "GamePlay: field 'propList[1].name': 'pipe_1' is already used by propList[0]",
      "GamePlay: field 'propList': no prop configuration for the pipe skin 'pipe_2'",
      "GamePlay: field 'pipePrefabs': needs at least one segment template",
      "GamePlay: field 'finishPipe': is not set",
      "GamePlay: field 'mediumObstacles': the level table can ask for obstacle kind 1, the array has 1 "
      "entries",
      "GamePlay: field 'bigObstacles[1]': is empty",
  };
  EXPECT_EQ(CheckTrackConfig(generator, levels, "GamePlay"), expected);
  // A kind of weight 0 is never drawn, so it needs no template.
  generator.propList = {harness::TestPropConfig("pipe_1"), harness::TestPropConfig("pipe_2")};
  generator.pipePrefabs = {templates.pipes[0]};
  generator.finishPipe = templates.finish;
  // One entry is enough now that kind 1 has weight 0. mediumObstacles still has the single entry
  // that was reported above and passes for the same reason.
  generator.bigObstacles = {templates.solid};
  EXPECT_EQ(CheckTrackConfig(generator,
                             harness::Levels(100, {{spinward::ObstacleType::solid, 50},
                                                   {spinward::ObstacleType::empty, 0}}),
                             "GamePlay"),
            std::vector<std::string>{});
}

}  // namespace
