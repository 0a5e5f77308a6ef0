#pragma once
// The track: a column of pipe segments along +y, one every `pipeLength` units, of which at most
// `maxLength` are alive (the oldest goes when a new one would exceed it). The generator also holds
// the prop configuration of the selected pipe skin, picks each new pipe's obstacle template, hands
// prop templates to the prop pool and places the finish segment once the game manager asks for it.
//
// Creation reads "skin_selected" (default "pipe_1"): "pipe_0_random" picks an owned pipe skin at a
// random index in [1, count) of the owned ones in listing order, so the first owned one is never
// picked; any other value loads "Skins/Pipes/<value>". The first frame builds `startLength` blocks.
//
// Draws of the shared random generator: GenerateBlock draws the segment template (one integer);
// Prop draws one integer; GetObstacle leaves its draw to the game manager and skips it for a pipe
// that gets no obstacle because of the previous pipe's spawn height.
//
// The space key adds a block, but only in developer mode (--dev): every desktop keyboard has that
// key, and a player could otherwise build track at will.
//
// A fair start (when `fairStartSeconds` is above 0, as in the gameplay scene): a run may begin at
// any moment of the menu, with the pointer held, so the track the menu shows and the first stretch
// of the run are built clear: a segment built before the run, or whose base lies within that many
// seconds of climb of where the cutter stood when the run began, carries no obstacle and is never
// wider than the segment before it (a wider template drawn there gives way to the first template
// of the previous segment's class, or the narrowest). The draws stay those of the rule above.
//
// Bad data never stops a run: a missing configuration or an empty template list is logged with
// what is missing and the step is skipped (see CheckTrackConfig for the rules checked at load).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "game/core/Singleton.h"
#include "game/shop/PrefabLibrary.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace spinward {

class PipeGenerator : public Singleton<PipeGenerator> {
  ENGINE_COMPONENT(PipeGenerator)

 public:
  // The size class of a pipe, of its obstacle array and of a line's ring.
  enum class PropType : int { Small = 0, Medium = 1, Big = 2 };

  // One ring of props.
  struct PropParam {
    float radius = 0.0f;  // distance of each prop from the track axis
    int num = 0;          // props on the ring
  };

  // The prop layout of one pipe skin, keyed by the skin's name.
  struct PropConfig {
    std::string name;
    engine::MeshPtr mesh;  // drawn for each dust particle
    float meshScale = 0.0f;
    float lineSpace = 0.0f;
    bool randomOffset = false;
    bool randomRotate = false;
    std::vector<PropParam> propParams;  // indexed by PropType
  };

  int maxLength = 3;
  int startLength = 3;
  TemplatePtr finishPipe;
  std::vector<TemplatePtr> pipePrefabs;
  std::vector<TemplatePtr> smallObstacles;  // entry k serves obstacle kind k
  std::vector<TemplatePtr> mediumObstacles;
  std::vector<TemplatePtr> bigObstacles;
  engine::Ref<engine::ParticleEmitter> dustParticle;
  engine::Ref<engine::ParticleEmitter> dustRenderer;  // the emitter whose mesh the dust draws
  std::vector<PropConfig> propList;
  std::optional<std::map<std::string, PropConfig>> propMap;  // from propList, by the builder or on creation
  PropConfig propConfig;
  std::vector<TemplatePtr> selectedProps;
  int pipeLength = 10;
  float lastYPos = 0.0f;
  bool spawnFinish = false;
  bool finishSpawned = false;
  engine::vec3 lastSpawnPoint{0.0f};
  std::vector<engine::Ref<engine::SceneObject>> listOfGeneratedPipes;
  // Seconds of the cutter's climb, from the start of a run, that the track keeps clear (see above);
  // 0 builds every segment by the plain rule.
  float fairStartSeconds = 0.0f;

  // The configuration rules (CheckTrackConfig) are checked at the first creation of a program run,
  // when the scene's data has just loaded; each broken one is logged as an error. Tests reset this.
  static inline bool configurationChecked = false;

  virtual void GenerateBlock();
  virtual void SpawnFinish() { spawnFinish = true; }
  // Makes propMap from propList (OnCreate does when there is none yet). The scene's builder makes it
  // with the scene, so that each start of the scene finds it, and its reset assigns it in place.
  void BuildPropMap();
  // Copies made ahead of the props every pipe skin of the catalogue can lay at once, by shape, so
  // that a skin bought or given later finds its props' copies waiting. For the scene's builder
  // (loading), once the fields it reads (maxLength, pipePrefabs, propList) are set.
  void PrepareCopiesForEverySkin() const;
  // A random prop template of the selected pipe skin, or null when it has none.
  TemplatePtr Prop() const;
  // The obstacle template for a new pipe of class `type` whose spawn point sits at local y `yPos`.
  TemplatePtr GetObstacle(PropType type, float yPos);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void SelectSkin();
  // Copies made ahead of everything the track of this run can lay at once, so that the run itself
  // makes none (see PrepareSpares).
  void PrepareCopies() const;
  // The lines a segment of `prefab` lays with `config`, and the props the track can hold at once.
  static std::size_t LinesOf(const TemplatePtr& prefab, const PropConfig& config);
  std::size_t PropsAtOnce(const PropConfig& config) const;
  // Whether the segment about to be built at lastSpawnPoint belongs to the clear stretch.
  bool BuildsClear();
  // The template to build when `drawn` came up; in the clear stretch, never wider than the last.
  const TemplatePtr& NotWider(const TemplatePtr& drawn) const;

  float clearUntilY_ = 0.0f;  // segments based below this height are built clear once the run is on
  bool runStarted_ = false;
  bool buildingClear_ = false;  // GetObstacle gives none while set
  int lastClass_ = -1;          // the size class of the last segment built, -1 before the first
};

}  // namespace spinward
