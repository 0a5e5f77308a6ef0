#include "app/bot/TrackView.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/player/PlayerController.h"
#include "game/track/Pipe.h"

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
  // Tags first: they are cheap to compare, and only the few tagged objects need their world place.
  for (const auto& object : runtime.ActiveScene().Objects()) {
    const std::string& tag = object->Tag();
    if (tag.empty() || !object->ActiveInHierarchy()) continue;
    if (tag == "Pipe") {
      if (const Pipe* pipe = object->Get<Pipe>()) {
        sight.Add({FeatureKind::Pipe, object->transform.Position().y, static_cast<int>(pipe->Type())});
      }
    } else if (tag == "Obstacle") {
      sight.Add({FeatureKind::Obstacle, object->transform.Position().y, 0});
    } else if (tag == "Inverse Obstacle") {
      sight.Add({FeatureKind::InverseObstacle, object->transform.Position().y, 0});
    } else if (tag == "Finish") {
      sight.Add({FeatureKind::Finish, object->transform.Position().y, 0});
    }
  }
  return sight;
}

}  // namespace spinward::bot
