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
  // Tags first: they are cheap to compare, and only the few objects with one of these tags need to
  // be found shown (a walk up their parents) and placed (most tagged objects are the lines' and the
  // pipes' own volumes).
  for (const auto& object : runtime.ActiveScene().Objects()) {
    const std::string& tag = object->Tag();
    if (tag.empty()) continue;
    FeatureKind kind;
    if (tag == "Pipe") {
      kind = FeatureKind::Pipe;
    } else if (tag == "Obstacle") {
      kind = FeatureKind::Obstacle;
    } else if (tag == "Inverse Obstacle") {
      kind = FeatureKind::InverseObstacle;
    } else if (tag == "Finish") {
      kind = FeatureKind::Finish;
    } else {
      continue;
    }
    if (!object->ActiveInHierarchy()) continue;
    int size = 0;
    if (kind == FeatureKind::Pipe) {
      const Pipe* pipe = object->Get<Pipe>();
      if (!pipe) continue;
      size = static_cast<int>(pipe->Type());
    }
    sight.Add({kind, object->transform.Position().y, size});
  }
  return sight;
}

}  // namespace spinward::bot
