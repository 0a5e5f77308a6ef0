#pragma once
// The runtime: the frame loop, the scenes, the destroy queue, delayed calls and routines. One
// runtime exists at a time; engine code reaches it through Runtime::Current(). Drivers (headless,
// window, offscreen) call Step once per frame.

#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
struct InstanceRecord;
}

// A part of the engine outside core that takes part in the frame (input, physics, render, audio).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void BeginFrame() {}             // phase 1: input
  virtual void FixedStep(float /*dt*/) {}  // phase 2: after the fixed hooks of each step
  virtual void Render() {}                 // phase 7
  virtual void EndFrame() {}               // after destruction and any scene switch
  // Once a frame, before EndFrame, while a scene built in the background waits at its closed
  // activation gate: a loading screen has time to spare, so work the scene's first frames would
  // do (drawing its texts, making pictures) may be done here ahead, a little a frame.
  virtual void PrepareAhead(Scene& /*waiting*/) {}
};

using SceneBuilder = std::function<void(Scene&)>;

// Where the last frame's time went, in milliseconds of wall time (for the frame log and the
// benchmarks that tell the game's own work from the driver's).
struct FramePhaseTimes {
  double build = 0.0;    // a scene asked for in the frame before, built before this one
  double begin = 0.0;    // the systems' BeginFrame: input, and whatever runs first
  double fixed = 0.0;    // the fixed steps' hooks, of which
  double physics = 0.0;  // the systems' FixedStep (the physics step and its contacts)
  double update = 0.0;   // first-frame, per-frame and late hooks, delayed calls and routines
  double render = 0.0;   // the systems' Render
  double end = 0.0;      // end-of-frame routines, destruction, a scene switch and EndFrame
};

// What LoadScene of the scene that is already active does. Rebuild: the builder runs again and the
// old scene's objects are freed. InPlace: the builder runs once; a load of the active scene tears it
// down with the same hooks (OnDisable, OnDestroy), frees only the objects made while it ran, puts
// the builder's objects back as they were built (placement, flags, every component's fields) and
// brings them to life again with the same hooks in the same order. Every reference to the old
// life, from inside the scene or outside it, reads as absent afterwards, as after a rebuild. A built
// object or component destroyed meanwhile is made again from the copy kept of the built scene.
enum class SceneReload { Rebuild, InPlace };

// A scene being loaded in the background. Progress reads 0 until the scene is built, then 0.9 while
// the activation gate is closed, and 1 once the scene has replaced the active one.
class AsyncSceneLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool ActivationAllowed() const { return activationAllowed_; }
  void SetActivationAllowed(bool allowed) { activationAllowed_ = allowed; }
  const std::string& SceneName() const { return sceneName_; }

 private:
  friend class Runtime;
  std::string sceneName_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool activationAllowed_ = true;
  std::unique_ptr<Scene> built_;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static bool Exists();

  // One frame of `frameSeconds` real time (scaled by the time scale for game time).
  void Step(float frameSeconds);
  void Run(int frames, float frameSeconds = 1.0f / 60.0f);
  // Destroys every object, persistent ones included, with their OnDisable and OnDestroy hooks, so a
  // driver can end the game while the systems the components talk to still exist. The destructor
  // does the same for whatever is left.
  void Shutdown();
  // Asks the driver to stop after the current frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Scenes.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build,
                     SceneReload reload = SceneReload::Rebuild);
  // Loads of the active scene that started it again in place (SceneReload::InPlace).
  long long InPlaceReloads() const { return inPlaceReloads_; }
  // Switches after the current frame. An unknown index or name logs and does nothing.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Built at the start of the next frame (the frame that asked is drawn and shown first); switched
  // to at the end of a frame once built and its activation is allowed.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
  // Builds a scene at once and makes it the active one, replacing the current scene now
  // (tests and tools; the game uses LoadScene).
  Scene& StartScene(const SceneBuilder& build, std::string name = "Scene", int buildIndex = -1);
  // Builds the registered scene and makes it the active one now: the program's first scene, so
  // that the first frame already draws it. False (and a log line) for an unknown index.
  bool StartScene(int buildIndex);
  Scene& ActiveScene() const { return *active_; }
  Scene& PersistentScene() const { return *persistent_; }

  // The first active object with that name, in the active scene, then the persistent one.
  SceneObject* Find(std::string_view name) const;

  // Systems run in ascending `order`, then in the order they were added.
  void AddSystem(FrameSystem& system, int order = 0);
  void RemoveSystem(FrameSystem& system);
  template <class T>
  T* GetSystem() const {
    for (const auto& entry : systems_) {
      if (auto* found = dynamic_cast<T*>(entry.system)) return found;
    }
    return nullptr;
  }

  const FramePhaseTimes& PhaseTimes() const { return phases_; }

  TimeState& GetTime() { return time_; }
  const TimeState& GetTime() const { return time_; }

  // Used by SceneObject, Component and the free functions below.
  void MarkForDestroy(SceneObject& object, float delaySeconds);
  void MarkForDestroy(Component& component);
  void Schedule(Component& target, std::string_view method, float delay, float repeat);
  bool IsScheduled(const Component& target, std::string_view method) const;
  void CancelScheduled(const Component& target, std::string_view method);
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& routine);
  void StopRoutinesOf(const Component& owner);
  void Register(Component& component);
  // Out of the creation-order lists (destroyed); they close up at the end of the flush.
  void Unregister(Component& component);
  // Instantiate's first try: a spare copy of `original` (a template's object) put back under
  // `parent` in `target` as a fresh copy would be made, its hooks not run yet; null when there is
  // none that fits.
  SceneObject* ReuseSpare(const SceneObject& original, Scene& target, SceneObject* parent);
  // Makes copies of `original` (a template's object) ahead, outside every scene and with no hook
  // run, until `count` of them wait to be used again (at most the store's bound per template): the
  // Instantiates that follow take them and make none. For a scene's start or a loading screen, so
  // that the frames of play after it allocate nothing. Copies already waiting count; none is freed.
  void PrepareSpares(const SceneObject& original, std::size_t count);
  // The same for any mix of `originals` with at most `count` of them alive at once: templates of one
  // shape share their copies (an Instantiate with none of its own template waiting takes one of
  // another template of its shape).
  void PrepareSpares(std::span<const std::shared_ptr<const Template>> originals, std::size_t count);
  // Copies made ahead so that `count` copies of each shape among `originals` wait, held by any
  // template of that shape: for templates asked for later (another skin's props), made while a
  // scene loads rather than in the frame that first wants them. Copies already waiting count.
  void PrepareSparesOfShape(std::span<const std::shared_ptr<const Template>> originals, std::size_t count);
  // Spare copies kept now, of every template, and the copies made ahead so far (tests).
  std::size_t SpareCount() const;
  std::size_t CopiesMadeAhead() const { return copiesMadeAhead_; }
  // A component became enabled before its OnStart: the next first-frame phase has work.
  void NoteStartPending() { startsPending_ = true; }

 private:
  struct SystemEntry {
    FrameSystem* system;
    int order;
  };
  struct Scheduled {
    Ref<Component> target;
    std::string method;
    double due;
    float repeat;  // < 0: once
    unsigned long long sequence;
  };
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double due;
  };
  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneBuilder build;
    SceneReload reload;
  };

  const SceneEntry* FindEntry(int buildIndex) const;
  const SceneEntry* FindEntry(std::string_view name) const;
  std::unique_ptr<Scene> Build(const SceneEntry& entry) const;
  void Activate(std::unique_ptr<Scene> scene);
  void ActivateObjects();
  // SceneReload::InPlace (SceneReset.cpp).
  static void TakeSnapshot(Scene& scene);
  bool HasBuiltCopy() const;
  void ResetActiveInPlace();
  void UnloadActive();
  void DestroyTree(SceneObject& root);
  // Copies of templates destroyed whole (Recycle.cpp): gathered from a freed tree, and used again.
  void GatherSpares(std::vector<SceneObject*>& tree, Scene& scene);
  // One object of a copy kept: its components destroyed where they are, its links cut.
  static void Hold(detail::InstanceRecord& record, SceneObject& object);
  // Whether a spare has the shape of `tree` (a template's objects), component kind for component kind.
  static bool Fits(const detail::InstanceRecord& record, const std::vector<SceneObject*>& tree);
  // A spare of another template of the same shape (only of one whose copies were not asked for in
  // this frame, unless `any`), made a spare of the template `tree` belongs to; null when none fits.
  std::unique_ptr<detail::InstanceRecord> TakeOver(const SceneObject& original, const std::vector<SceneObject*>& tree,
                                                   bool any);
  void FlushDestroyed();
  void SwitchScenes();
  void BuildRequestedLoad();

  enum class Phase { Fixed, Update, Late };
  void RunPendingStarts();
  void RunPhase(Phase phase);
  void RunScheduled();
  void ResumeRoutines(bool endOfFrame);

  TimeState time_;
  FramePhaseTimes phases_;
  bool quitRequested_ = false;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<SceneEntry> scenes_;
  int pendingLoad_ = -1;
  long long inPlaceReloads_ = 0;
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
  const SceneEntry* asyncEntry_ = nullptr;

  std::vector<SystemEntry> systems_;
  std::vector<Component*> ordered_;
  // Those of them with a step hook (OnFixedUpdate, OnUpdate, OnLateUpdate), in the same order: the
  // step phases walk these only (most components, a prop's renderer or body, have none).
  std::vector<Component*> stepped_;
  std::size_t destroyedSinceCompaction_ = 0;
  bool startsPending_ = false;

  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<DelayedDestroy> delayedScratch_;
  std::vector<SceneObject*> treeScratch_;
  std::vector<SceneObject*> rootsScratch_;
  std::vector<Ref<SceneObject>> activateScratch_;
  bool activating_ = false;
  std::size_t copiesMadeAhead_ = 0;
  std::vector<std::pair<double, unsigned long long>> dueScratch_;
  bool runningScheduled_ = false;
  std::vector<Ref<Component>> componentsScratch_;
  std::vector<Ref<SceneObject>> objectsScratch_;
  bool flushing_ = false;
  std::vector<SceneObject*> sourceScratch_;
  std::vector<SceneObject*> otherScratch_;
  std::vector<detail::InstanceRecord*> gathered_;
  // Spare copies by the template object they copy; at most kSparesPerTemplate each.
  struct SpareList {
    std::vector<std::unique_ptr<detail::InstanceRecord>> copies;
    long long preparedIn = -1;  // the frame of the last PrepareSpares for this template
  };
  std::unordered_map<const ObjectHandle*, SpareList> spares_;
  std::vector<detail::CloneMap::Map::node_type> nodeScratch_;
  // A scene started again in place: `live` made again as `built` (SceneReset.cpp).
  static Component* PutBack(Component* live, const Component& built);
  // New copies of `original` into `list` until it holds `count`.
  void MakeSpares(const SceneObject& original, std::vector<std::unique_ptr<detail::InstanceRecord>>& list,
                  std::size_t count);
  std::vector<Scheduled> scheduled_;
  unsigned long long nextSequence_ = 0;
  std::vector<std::shared_ptr<RunningRoutine>> routines_;
};

// Deep copy of an object tree (a template's root or a live object). References inside the copied
// tree point at the copies. The copy goes under `parent` (or the active scene's root); its hooks
// run before this returns.
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent, const vec3& position,
                         const quat& rotation);
inline SceneObject& Instantiate(const Template& original, SceneObject* parent = nullptr) {
  return Instantiate(original.Root(), parent);
}
inline SceneObject& Instantiate(const Template& original, SceneObject* parent, const vec3& position,
                                const quat& rotation) {
  return Instantiate(original.Root(), parent, position, rotation);
}
// Copies the tree of a component's object and returns the copy's matching component.
template <class T>
T& Instantiate(const T& component, SceneObject* parent = nullptr);
template <class T>
T& Instantiate(const T& component, SceneObject* parent, const vec3& position, const quat& rotation);

// Copies of `original` made ahead for the Instantiates to come (Runtime::PrepareSpares).
inline void PrepareCopies(const Template& original, std::size_t count) {
  Runtime::Current().PrepareSpares(original.Root(), count);
}
inline void PrepareCopies(std::span<const std::shared_ptr<const Template>> originals, std::size_t count) {
  Runtime::Current().PrepareSpares(originals, count);
}
inline void PrepareCopiesOfShape(std::span<const std::shared_ptr<const Template>> originals, std::size_t count) {
  Runtime::Current().PrepareSparesOfShape(originals, count);
}

// Marks for destruction at the end of the frame (or after `delaySeconds` of game time).
void Destroy(SceneObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component);
SceneObject* FindObject(std::string_view name);
void LoadScene(int buildIndex);

namespace detail {
// The copy of `original`'s tree; `match` is set to the copy of `find` if it lies in the tree.
SceneObject& CloneTree(const SceneObject& original, SceneObject* parent, const vec3* position,
                       const quat* rotation, const Object* find, Object** match, Scene* scene);
}  // namespace detail

template <class T>
T& Instantiate(const T& component, SceneObject* parent) {
  static_assert(std::is_base_of_v<Component, T>,
                "Instantiate: pass a SceneObject, a Template or a component");
  Object* match = nullptr;
  detail::CloneTree(component.Owner(), parent, nullptr, nullptr, &component, &match, nullptr);
  return static_cast<T&>(*match);
}
template <class T>
T& Instantiate(const T& component, SceneObject* parent, const vec3& position, const quat& rotation) {
  Object* match = nullptr;
  detail::CloneTree(component.Owner(), parent, &position, &rotation, &component, &match, nullptr);
  return static_cast<T&>(*match);
}

}  // namespace engine
