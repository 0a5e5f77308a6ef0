// The frame log that bench_offscreen_frames reads: its rows line up with its header, and its CPU
// column is the game thread's own work, which the benchmark tells from the time a frame waits.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/FrameLog.h"
#include "engine/render/RenderSystem.h"

namespace {

// Works the thread for `ms` of its own CPU time in every update (waiting on the thread's CPU
// clock, not on the wall clock, so a loaded machine only makes it take longer).
class Busy : public engine::Component {
  ENGINE_COMPONENT(Busy)

 public:
  double ms = 0.0;
  void OnUpdate() override {
    const double until = engine::FrameLog::ThreadCpuMs() + ms;
    while (engine::FrameLog::ThreadCpuMs() < until) {
    }
  }
};

std::vector<std::map<std::string, double>> Rows(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> names;
  std::getline(lines, line);
  std::istringstream header(line);
  for (std::string name; std::getline(header, name, '\t');) names.push_back(name);
  std::vector<std::map<std::string, double>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    EXPECT_EQ(cells.size(), names.size()) << "a row does not match the header: " << line;
    std::map<std::string, double> values;
    for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) values[names[i]] = std::stod(cells[i]);
    rows.push_back(values);
  }
  return rows;
}

TEST(FrameLogTest, EachFrameIsALineOfItsPhasesAndTheGameThreadsOwnCpuTime) {
  engine::LogCapture log;
  engine::Runtime runtime;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
  Busy* busy = nullptr;
  runtime.StartScene([&](engine::Scene& s) { busy = &s.Create("Busy").Add<Busy>(); }, "Play", 1);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    engine::FrameLog frames(file);
    const double work[] = {0.0, 15.0, 0.0, 0.0};
    for (double ms : work) {
      busy->ms = ms;
      frames.Start();
      frames.Pumped();
      runtime.Step(1.0f / 60.0f);
      frames.Stepped(runtime, render->Stats());
      frames.Swapped();
    }
    frames.Start();  // writes the last frame's line
    std::fflush(file);
    const auto rows = Rows(file);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].at("frame"), static_cast<double>(i + 1));
      EXPECT_EQ(rows[i].at("scene"), 1.0);
      EXPECT_GE(rows[i].at("wall"), rows[i].at("cpu") - 0.5) << "frame " << i + 1;
    }
    EXPECT_GE(rows[1].at("cpu"), 15.0) << "the busy frame's own work";
    EXPECT_GE(rows[1].at("update"), 15.0) << "and where it went";
    EXPECT_LT(rows[0].at("cpu"), 15.0);
    EXPECT_LT(rows[2].at("update"), 15.0);
  }  // the log closes its file
  runtime.RemoveSystem(*render);
}

}  // namespace
