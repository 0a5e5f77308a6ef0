#include "app/bot/TrackView.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/player/PlayerController.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"

namespace spinward::bot {

void TrackSight::Add(const TrackFeature& feature) {
  // The farthest features matter least: a full sight keeps the nearest ones.
  if (count == kCapacity) {
    if (feature.y >= features[count - 1].y) return;
    --count;
  }
  std::size_t at = count;
  while (at > 0 && features[at - 1].y > feature.y) {
    features[at] = features[at - 1];
    --at;
  }
  features[at] = feature;
  ++count;
}

namespace {

void See(const engine::SceneObject& object, TrackSight& sight) {
  const std::string& tag = object.Tag();
  if (tag == "Pipe") {
    if (const Pipe* pipe = object.Get<Pipe>()) {
      sight.Add({FeatureKind::Pipe, object.transform.Position().y, static_cast<int>(pipe->Type())});
    }
  } else if (tag == "Obstacle") {
    sight.Add({FeatureKind::Obstacle, object.transform.Position().y, 0});
  } else if (tag == "Inverse Obstacle") {
    sight.Add({FeatureKind::InverseObstacle, object.transform.Position().y, 0});
  } else if (tag == "Finish") {
    sight.Add({FeatureKind::Finish, object.transform.Position().y, 0});
  }
}

// The object and its descendants that are active in the hierarchy (the object itself is).
void SeeTree(const engine::SceneObject& object, TrackSight& sight) {
  See(object, sight);
  for (const engine::SceneObject* child : object.Children()) {
    if (child->ActiveSelf()) SeeTree(*child, sight);
  }
}

}  // namespace

TrackSight Look(const engine::Runtime& runtime) {
  TrackSight sight;
  if (const engine::SceneObject* cutter = runtime.Find("Cutter")) {
    sight.cutterSeen = true;
    sight.cutterY = cutter->transform.Position().y;
    // A broken cutter shows as flying shards.
    if (const PlayerController* controller = cutter->Get<PlayerController>()) {
      sight.cutterBroken = controller->IsBroken();
    }
  }
  // The track is what the pipe generator laid: its segments, with their obstacles, lie below it.
  // Only that tree is walked, not the scene's every object (the props in the pool, the screens).
  const engine::SceneObject* track = nullptr;
  if (const auto generator = PipeGenerator::Instance()) track = &generator->Owner();
  if (track && &track->GetScene() == &runtime.ActiveScene() && track->ActiveInHierarchy()) SeeTree(*track, sight);
  return sight;
}

}  // namespace spinward::bot
