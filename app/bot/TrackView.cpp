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
  for (const auto& object : runtime.ActiveScene().Objects()) {
    if (!object->ActiveInHierarchy()) continue;
    const float y = object->transform.Position().y;
    if (const Pipe* pipe = object->Get<Pipe>()) {
      sight.Add({FeatureKind::Pipe, y, static_cast<int>(pipe->Type())});
    } else if (object->CompareTag("Obstacle")) {
      sight.Add({FeatureKind::Obstacle, y, 0});
    } else if (object->CompareTag("Inverse Obstacle")) {
      sight.Add({FeatureKind::InverseObstacle, y, 0});
    } else if (object->CompareTag("Finish")) {
      sight.Add({FeatureKind::Finish, y, 0});
    }
  }
  return sight;
}

}  // namespace spinward::bot
