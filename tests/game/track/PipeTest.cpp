// Pipe segments: their ids, lines and key placement, and the bonus rule they drive.

#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::KeyState;
using harness::Pipe;
using harness::TrackWorld;

// The number of lines is the height divided by the spacing, rounded down: 5 / 1.5 gives 3. The key
// goes to line count / 2 in whole numbers, so 4 lines give index 2 and 3 lines give index 1. A
// height of zero or less gives no lines and no key.
TEST(Pipe, LinesFillTheHeightInStepsAndTheKeyTakesTheMiddleOne) {
  struct Case {
    float totalHeight;
    float lineSpace;
    int lines;
    int keyLine;  // -1: none
  };
  const Case cases[] = {
      {6.0f, 1.5f, 4, 2},  {7.5f, 1.5f, 5, 2},  {5.0f, 1.5f, 3, 1},   {1.5f, 1.5f, 1, 0},
      {1.0f, 1.5f, 0, -1}, {0.0f, 1.5f, 0, -1}, {-3.0f, 1.5f, 0, -1},
  };
  TrackWorld world;
  world.Begin();
  Pipe::id = 10;  // past the first two segments of the attempt
  // This is the template itself, so the changes below apply to the blocks generated afterwards.
  Pipe& pipeTemplate = *world.templates.pipes[0]->Root().Get<Pipe>();
  // Whatever the template's line rotation, every line stands unrotated.
  world.templates.lines[0]->Root().transform.SetLocalEulerAngles(engine::vec3(0, 40, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.totalHeight << " / " << c.lineSpace);
    pipeTemplate.totalHeight = c.totalHeight;
    world.generator->propConfig.lineSpace = c.lineSpace;
    // Placing a key turns the state to BUSY, so it must be emptied again or only the first case
    // would get one.
    world.gm->keyState = KeyState::EMPTY;
    world.generator->GenerateBlock();
    Pipe& pipe = *world.Pipes().back();
    EXPECT_EQ(pipe.linesCount, c.lines);
    std::vector<harness::PropLine*> lines = TrackWorld::Lines(pipe);
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    for (int i = 0; i < c.lines; ++i) {
      // Lines start at the bottom end and go up. For a height of 6 they stand at -3, -1.5, 0 and
      // 1.5.
      EXPECT_FLOAT_EQ(lines[i]->GetTransform().LocalPosition().y, c.lineSpace * i - c.totalHeight / 2);
      EXPECT_EQ(lines[i]->GetTransform().LocalRotation(), engine::quat(1, 0, 0, 0));
      EXPECT_EQ(lines[i]->withKey, i == c.keyLine) << "line " << i;
      EXPECT_EQ(lines[i]->pipeInstance.Get(), &pipe);
    }
    EXPECT_EQ(world.gm->keyState, c.keyLine >= 0 ? KeyState::BUSY : KeyState::EMPTY);
    world.Frame();
  }
}

// EMPTY is the only state that lets a pipe place a key. The others must also come through
// unchanged, so that a key already placed or collected is not forgotten.
TEST(Pipe, NoKeyWithoutAnEmptyKeySlot) {
  for (KeyState state : {KeyState::NONE, KeyState::BUSY, KeyState::GOT}) {
    TrackWorld world;
    world.Begin();
    // Past the first two ids, which get no key anyway, so that only the state can be the reason
    // here.
    Pipe::id = 10;
    world.gm->keyState = state;
    world.generator->GenerateBlock();
    for (harness::PropLine* line : TrackWorld::Lines(*world.Pipes().back())) EXPECT_FALSE(line->withKey);
    EXPECT_EQ(world.gm->keyState, state);
  }
}

TEST(Pipe, ASegmentWithoutSpawnPointStaysEmptyAndNeverResetsTheBonus) {
  TrackWorld world;
  world.Begin();
  Pipe& pipe = world.runtime.ActiveScene().Create("Bare").Add<Pipe>();
  pipe.PlayerEnter();
  EXPECT_EQ(pipe.pipeId, 0);
  EXPECT_EQ(pipe.linesCount, 0);
  // The three starting segments took ids 1 to 3. A bare pipe keeps its own id at 0 and leaves the
  // shared counter alone, so it makes no gap in the numbering the bonus rule compares.
  EXPECT_EQ(Pipe::id, 3) << "takes no id";
  world.gm->SetBonus(4);
  world.gm->bonusIdRecord = 0;
  pipe.PlayerEnter();
  EXPECT_EQ(world.gm->Bonus(), 4);
}

// The bonus is lost when the record is less than pipeId - 1. Pipe 5 with record 3 resets, as 3 <
// 4; pipe 3 with record 2 does not. For pipe 1 the starting record of 0 is just enough.
TEST(Pipe, TheBottomResetsTheBonusWhenTheLastFullyCutPipeIsOlderThanThePreviousOne) {
  struct Case {
    int pipeId;
    int bonusIdRecord;
    int bonusAfter;  // from 3
  };
  const Case cases[] = {{1, 0, 3}, {2, 0, 0}, {2, 1, 3}, {3, 2, 3}, {5, 3, 0}, {4, 4, 3}};
  TrackWorld world;
  world.Begin();
  for (const Case& c : cases) {
    Pipe pipe;  // PlayerEnter reads only the id and the game manager
    pipe.pipeId = c.pipeId;
    world.gm->SetBonus(3);
    world.gm->bonusIdRecord = c.bonusIdRecord;
    pipe.PlayerEnter();
    EXPECT_EQ(world.gm->Bonus(), c.bonusAfter) << "pipe " << c.pipeId << " after record " << c.bonusIdRecord;
  }
}

// With 4 lines, the first three cuts change nothing and the fourth adds 1. At 5 the bonus stays
// where it is, but the pipe is still recorded; otherwise a player at the maximum would lose the
// bonus at a later pipe.
TEST(Pipe, CuttingTheLastLineRaisesTheBonusUpToFiveAndRecordsThePipe) {
  TrackWorld world;
  world.Begin();
  for (int start : {0, 2, 5}) {
    Pipe pipe;
    pipe.pipeId = 7;
    pipe.linesCount = 4;
    world.gm->SetBonus(start);
    world.gm->bonusIdRecord = 0;
    for (int i = 0; i < 3; ++i) pipe.CutOneLine();
    EXPECT_EQ(world.gm->Bonus(), start);
    EXPECT_EQ(world.gm->bonusIdRecord, 0);
    pipe.CutOneLine();
    EXPECT_EQ(world.gm->Bonus(), std::min(start + 1, 5));
    EXPECT_EQ(world.gm->bonusIdRecord, 7);
  }
}

TEST(Pipe, ResettingTheIdsNumbersTheNextSegmentOne) {
  TrackWorld world;
  world.Begin();
  // Sets the shared counter back so that the next segment gets 1, the number the bonus rule
  // expects for the first pipe of an attempt.
  Pipe::ReSetId();
  world.generator->GenerateBlock();
  EXPECT_EQ(world.Pipes().back()->pipeId, 1);
  world.generator->GenerateBlock();
  EXPECT_EQ(world.Pipes().back()->pipeId, 2);
}

}  // namespace
