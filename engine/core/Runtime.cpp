#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "engine/core/Instances.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

Runtime* current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
// Times are sums of float frame times; a tolerance keeps "due at 3 s" due after 180 frames of 1/60.
constexpr double kTimeEpsilon = 1e-6;

// Sets a flag for a scope and gives it back its old value (a walk that may run inside itself).
class FlagSetWhileAlive {
 public:
  explicit FlagSetWhileAlive(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~FlagSetWhileAlive() { flag_ = was_; }
  FlagSetWhileAlive(const FlagSetWhileAlive&) = delete;
  FlagSetWhileAlive& operator=(const FlagSetWhileAlive&) = delete;

 private:
  bool& flag_;
  bool was_;
};

std::string Describe(const Component& component) {
  return std::string(component.KindName()) + " on '" + component.Owner().Name() + "'";
}

}  // namespace

struct RunningRoutine {
  Routine::Handle handle;
  Ref<Component> owner;
  bool running = false;   // inside resume(): must not be destroyed now
  bool stopped = false;   // asked to stop while running
  bool finished = false;  // the frame is gone

  void Finish() {
    if (handle) handle.destroy();
    handle = {};
    finished = true;
  }
};

bool RoutineHandle::IsRunning() const {
  auto routine = routine_.lock();
  return routine && !routine->finished && !routine->stopped;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string("a routine stopped on an exception: ") + error.what());
  } catch (...) {
    Log::Error("a routine stopped on an unknown exception");
  }
}

namespace detail {
double RoutineClockNow() {
  return Runtime::Current().GetTime().time;
}
long long RoutineFrameNow() {
  return Runtime::Current().GetTime().frameCount;
}
}  // namespace detail

Runtime::Runtime()
    : active_(std::make_unique<Scene>("Empty", -1)),
      persistent_(std::make_unique<Scene>("KeepAcrossLoads", -1)) {
  assert(!current && "Runtime: one runtime at a time; destroy the previous one first");
  current = this;
  active_->live_ = true;
  persistent_->live_ = true;
}

Runtime::~Runtime() {
  Shutdown();
  active_.reset();
  persistent_.reset();
  current = nullptr;
}

void Runtime::Shutdown() {
  // Quitting runs the same hooks as unloading: components get OnDisable and OnDestroy.
  UnloadActive();
  for (SceneObject* root : persistent_->Roots()) {
    if (!root->destroying_) MarkForDestroy(*root, 0.0f);
  }
  FlushDestroyed();
  for (auto& routine : routines_) routine->Finish();
  routines_.clear();
  scheduled_.clear();
  delayedDestroys_.clear();
  asyncLoad_.reset();
  pendingLoad_ = -1;
}

Runtime& Runtime::Current() {
  assert(current && "Runtime::Current: no runtime exists; create an engine::Runtime first");
  return *current;
}

bool Runtime::Exists() {
  return current != nullptr;
}

void Runtime::Run(int frames, float frameSeconds) {
  for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Runtime::BuildRequestedLoad() {
  if (!asyncLoad_ || asyncLoad_->built_) return;
  asyncLoad_->built_ = Build(*asyncEntry_);
  asyncLoad_->progress_ = 0.9f;
}

namespace {

// Adds the wall time of its scope, in milliseconds, to a phase of the frame (and to a second one
// that it is part of, when given).
class PhaseTimer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PhaseTimer(double& into, double* alsoInto = nullptr)
      : into_(into), alsoInto_(alsoInto), start_(Clock::now()) {}
  ~PhaseTimer() {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    into_ += ms;
    if (alsoInto_) *alsoInto_ += ms;
  }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  double& into_;
  double* alsoInto_;
  Clock::time_point start_;
};

}  // namespace

void Runtime::Step(float frameSeconds) {
  FramePhaseTimes& phases = phases_;
  phases = {};
  {
    // Before the frame's time is taken: a scene asked for in the last frame is built here, after
    // that frame was shown (a boot scene's first frame is on screen before the scene it loads).
    PhaseTimer timer(phases.build);
    BuildRequestedLoad();
  }
  TimeState& t = time_;
  t.unscaledDeltaTime = frameSeconds;
  t.deltaTime = t.pauseHolds > 0 ? 0.0f : std::min(frameSeconds, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += frameSeconds;
  ++t.frameCount;

  {
    PhaseTimer timer(phases.begin);
    for (const SystemEntry& entry : systems_) entry.system->BeginFrame();
  }

  t.accumulator += t.deltaTime;
  int steps = 0;
  while (t.accumulator + kTimeEpsilon >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    t.accumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    {
      PhaseTimer timer(phases.fixed);
      RunPendingStarts();
      RunPhase(Phase::Fixed);
    }
    {
      PhaseTimer timer(phases.physics, &phases.fixed);
      for (const SystemEntry& entry : systems_) entry.system->FixedStep(t.fixedDeltaTime);
    }
    t.inFixedStep = false;
    ++steps;
  }
  // After a stall the steps that did not fit are dropped rather than carried into a spiral.
  if (t.accumulator >= t.fixedDeltaTime) t.accumulator = std::fmod(t.accumulator, double{t.fixedDeltaTime});
  if (t.accumulator < 0.0) t.accumulator = 0.0;

  {
    PhaseTimer timer(phases.update);
    RunPendingStarts();
    RunPhase(Phase::Update);
    RunScheduled();
    ResumeRoutines(false);
    RunPhase(Phase::Late);
  }
  {
    PhaseTimer timer(phases.render);
    for (const SystemEntry& entry : systems_) entry.system->Render();
  }
  PhaseTimer timer(phases.end);
  ResumeRoutines(true);
  FlushDestroyed();
  SwitchScenes();
  for (const SystemEntry& entry : systems_) entry.system->EndFrame();
}

// --- components in creation order -------------------------------------------------------------

void Runtime::Register(Component& component) {
  component.order_ = ordered_.size();
  ordered_.push_back(&component);
  component.hooks_ = component.StepHooks();
  if (component.hooks_) {
    component.steppedAt_ = stepped_.size();
    stepped_.push_back(&component);
  }
}

void Runtime::Unregister(Component& component) {
  if (!component.created_ || ordered_[component.order_] != &component) return;
  ordered_[component.order_] = nullptr;
  if (component.hooks_ && stepped_[component.steppedAt_] == &component) stepped_[component.steppedAt_] = nullptr;
  ++destroyedSinceCompaction_;
}

void Runtime::RunPendingStarts() {
  if (!startsPending_) return;
  startsPending_ = false;
  const std::size_t count = ordered_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = ordered_[i];
    if (component && !component->started_ && component->live_) Lifecycle::CallStart(*component);
  }
}

void Runtime::RunPhase(Phase phase) {
  const std::uint8_t hook = phase == Phase::Fixed ? kStepFixed : phase == Phase::Update ? kStepUpdate : kStepLate;
  const std::size_t count = stepped_.size();  // added during the phase: next phase
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = stepped_[i];
    if (!component || !(component->hooks_ & hook) || !component->started_ || !component->live_) continue;
    switch (phase) {
      case Phase::Fixed: Lifecycle::CallFixed(*component); break;
      case Phase::Update: Lifecycle::CallUpdate(*component); break;
      case Phase::Late: Lifecycle::CallLate(*component); break;
    }
  }
}

// --- delayed calls -------------------------------------------------------------------------------

void Runtime::Schedule(Component& target, std::string_view method, float delay, float repeat) {
  if (!target.FindMethod(method)) {
    Log::Error("Invoke: " + Describe(target) + " has no method named '" + std::string(method) +
               "'; name it in FindMethod");
    return;
  }
  scheduled_.push_back({Ref<Component>(target), std::string(method), time_.time + std::max(0.0f, delay),
                        repeat, nextSequence_++});
}

bool Runtime::IsScheduled(const Component& target, std::string_view method) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& entry) {
    return entry.target.Get() == &target && (method.empty() || entry.method == method);
  });
}

void Runtime::CancelScheduled(const Component& target, std::string_view method) {
  std::erase_if(scheduled_, [&](const Scheduled& entry) {
    return entry.target.Get() == &target && (method.empty() || entry.method == method);
  });
}

void Runtime::RunScheduled() {
  // Kept with its room: a call is due in most frames of play. A call may run a frame of its own
  // (a test's), so a nested walk takes a list of its own.
  std::vector<std::pair<double, unsigned long long>> nested;
  std::vector<std::pair<double, unsigned long long>>& due = runningScheduled_ ? nested : dueScratch_;
  due.clear();
  FlagSetWhileAlive running(runningScheduled_);
  for (const Scheduled& entry : scheduled_) {
    if (entry.due <= time_.time + kTimeEpsilon) due.emplace_back(entry.due, entry.sequence);
  }
  std::sort(due.begin(), due.end());
  for (const auto& entryDue : due) {
    // Not a structured binding: clang 14 (the fuzz build's compiler) cannot capture one.
    const unsigned long long sequence = entryDue.second;
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                           [&](const Scheduled& entry) { return entry.sequence == sequence; });
    if (it == scheduled_.end()) continue;  // cancelled by an earlier call
    Ref<Component> target = it->target;
    std::string method = it->method;
    if (it->repeat >= 0.0f) {
      it->due += std::max(it->repeat, time_.fixedDeltaTime);
      it->sequence = nextSequence_++;
    } else {
      scheduled_.erase(it);
    }
    if (target) target->CallMethod(method);
  }
  std::erase_if(scheduled_, [](const Scheduled& entry) { return !entry.target; });
}

// --- routines ------------------------------------------------------------------------------------

RoutineHandle Runtime::Start(Component& owner, Routine routine) {
  if (!owner.Owner().GetScene().IsLive() || !owner.Owner().ActiveInHierarchy()) {
    Log::Warning("StartRoutine: " + Describe(owner) +
                 " is not active; a routine starts only on an active object");
    return {};
  }
  auto entry = std::make_shared<RunningRoutine>();
  entry->handle = routine.Release();
  entry->owner = Ref<Component>(owner);
  routines_.push_back(entry);
  entry->running = true;
  entry->handle.resume();
  entry->running = false;
  if (entry->handle.done() || entry->stopped) entry->Finish();
  return RoutineHandle(entry);
}

void Runtime::Stop(const RoutineHandle& handle) {
  auto routine = handle.Get().lock();
  if (!routine || routine->finished) return;
  if (routine->running) {
    routine->stopped = true;  // destroyed as soon as it suspends
  } else {
    routine->Finish();
  }
}

void Runtime::StopRoutinesOf(const Component& owner) {
  for (auto& routine : routines_) {
    if (!routine->finished && routine->owner.Get() == &owner) Stop(RoutineHandle(routine));
  }
}

void Runtime::ResumeRoutines(bool endOfFrame) {
  std::vector<std::shared_ptr<RunningRoutine>> snapshot = routines_;
  for (auto& routine : snapshot) {
    if (routine->finished) continue;
    Component* owner = routine->owner.Get();
    if (!owner || !owner->Owner().ActiveInHierarchy()) {
      routine->Finish();
      continue;
    }
    Routine::promise_type& promise = routine->handle.promise();
    bool resume = false;
    if (endOfFrame) {
      resume = promise.wait == WaitKind::EndOfFrame;
    } else if (promise.wait != WaitKind::EndOfFrame && promise.suspendedInFrame < time_.frameCount) {
      switch (promise.wait) {
        case WaitKind::Seconds: resume = time_.time + kTimeEpsilon >= promise.resumeAt; break;
        case WaitKind::Until: resume = !promise.condition || promise.condition(); break;
        default: resume = true; break;
      }
    }
    if (!resume) continue;
    promise.wait = WaitKind::None;
    routine->running = true;
    routine->handle.resume();
    routine->running = false;
    if (routine->handle.done() || routine->stopped) routine->Finish();
  }
  std::erase_if(routines_, [](const auto& routine) { return routine->finished; });
}

// --- destruction ---------------------------------------------------------------------------------

void Runtime::MarkForDestroy(SceneObject& object, float delaySeconds) {
  if (!object.GetScene().IsLive()) {
    Log::Error("Destroy: '" + object.Name() +
               "' is not in a live scene (a template or a scene still loading); nothing done");
    return;
  }
  if (object.destroying_) {
    Log::Warning("Destroy: '" + object.Name() + "' is already being destroyed; ignored");
    return;
  }
  if (delaySeconds > 0.0f) {
    delayedDestroys_.push_back({Ref<SceneObject>(object), time_.time + delaySeconds});
    return;
  }
  object.destroying_ = true;
  destroyQueue_.emplace_back(object);
}

void Runtime::MarkForDestroy(Component& component) {
  if (component.destroying_) {
    Log::Warning("Destroy: " + Describe(component) + " is already being destroyed; ignored");
    return;
  }
  component.destroying_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void Runtime::DestroyTree(SceneObject& root) {
  // Hooks may add children to a dying object: repeat until the tree holds nothing unhandled.
  for (int round = 0; round < 8; ++round) {
    ComponentSnapshot snapshot(root);
    std::vector<Ref<Component>>& components = snapshot.List();
    std::erase_if(components, [](const Ref<Component>& c) { return !c || c->destroyed_; });
    if (components.empty()) break;
    std::vector<SceneObject*>& tree = treeScratch_;  // read before any hook runs
    tree.clear();
    root.CollectTree(tree);
    for (SceneObject* object : tree) object->destroying_ = true;
    // Disabled top down, then destroyed top down: every OnDestroy sees its whole tree disabled.
    for (const Ref<Component>& component : components) {
      if (!component) continue;
      component->destroying_ = true;
      StopRoutinesOf(*component);
      Lifecycle::Deactivate(*component);
    }
    for (const Ref<Component>& component : components) {
      if (!component || component->destroyed_) continue;
      component->destroyed_ = true;
      if (component->created_) Lifecycle::CallDestroy(*component);
    }
  }
  if (SceneObject* parent = root.parent_) std::erase(parent->children_, &root);
  root.parent_ = nullptr;
  std::vector<SceneObject*>& tree = treeScratch_;  // no hook runs from here on
  tree.clear();
  root.CollectTree(tree);
  for (SceneObject* object : tree) {
    object->freeing_ = !object->kept_;
    for (const auto& component : object->components_) Unregister(*component);
  }
  GatherSpares(tree, *root.scene_);
  root.scene_->FreeMarked();
}

void Runtime::FlushDestroyed() {
  // Both lists keep their capacity from frame to frame.
  std::vector<DelayedDestroy>& delayed = delayedScratch_;
  std::swap(delayed, delayedDestroys_);
  delayedDestroys_.clear();
  for (DelayedDestroy& entry : delayed) {
    if (!entry.object) continue;
    if (entry.due <= time_.time + kTimeEpsilon) {
      if (!entry.object->destroying_) MarkForDestroy(*entry.object, 0.0f);
    } else {
      delayedDestroys_.push_back(std::move(entry));
    }
  }
  delayed.clear();

  // The queues trade places with lists kept with their room (a flush inside a hook's flush takes
  // lists of its own).
  std::vector<Ref<Component>> nestedComponents;
  std::vector<Ref<SceneObject>> nestedObjects;
  std::vector<Ref<Component>>& components = flushing_ ? nestedComponents : componentsScratch_;
  std::vector<Ref<SceneObject>>& objects = flushing_ ? nestedObjects : objectsScratch_;
  FlagSetWhileAlive flushing(flushing_);
  for (int round = 0; round < 16 && !(destroyQueue_.empty() && componentDestroyQueue_.empty()); ++round) {
    components.clear();
    std::swap(components, componentDestroyQueue_);
    for (const Ref<Component>& component : components) {
      if (!component || component->destroyed_) continue;
      StopRoutinesOf(*component);
      Lifecycle::Deactivate(*component);
      component->destroyed_ = true;
      if (component->created_) Lifecycle::CallDestroy(*component);
      if (!component) continue;
      SceneObject& owner = component->Owner();
      Unregister(*component);
      std::erase_if(owner.components_, [&](const auto& owned) { return owned.get() == component.Get(); });
    }
    objects.clear();
    std::swap(objects, destroyQueue_);
    for (const Ref<SceneObject>& object : objects) {
      if (object) DestroyTree(*object);
    }
  }
  components.clear();
  objects.clear();

  if (destroyedSinceCompaction_ > 0) {
    std::erase(ordered_, nullptr);
    for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->order_ = i;
    std::erase(stepped_, nullptr);
    for (std::size_t i = 0; i < stepped_.size(); ++i) stepped_[i]->steppedAt_ = i;
    destroyedSinceCompaction_ = 0;
  }
}

// --- scenes --------------------------------------------------------------------------------------

void Runtime::RegisterScene(int buildIndex, std::string name, SceneBuilder build, SceneReload reload) {
  assert(!FindEntry(buildIndex) && "RegisterScene: that build index is taken");
  scenes_.push_back({buildIndex, std::move(name), std::move(build), reload});
}

const Runtime::SceneEntry* Runtime::FindEntry(int buildIndex) const {
  for (const SceneEntry& entry : scenes_) {
    if (entry.buildIndex == buildIndex) return &entry;
  }
  return nullptr;
}

const Runtime::SceneEntry* Runtime::FindEntry(std::string_view name) const {
  for (const SceneEntry& entry : scenes_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

void Runtime::LoadScene(int buildIndex) {
  if (!FindEntry(buildIndex)) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  pendingLoad_ = buildIndex;
}

void Runtime::LoadScene(std::string_view name) {
  const SceneEntry* entry = FindEntry(name);
  if (!entry) {
    Log::Error("LoadScene: no scene is named '" + std::string(name) + "'");
    return;
  }
  pendingLoad_ = entry->buildIndex;
}

std::shared_ptr<AsyncSceneLoad> Runtime::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<AsyncSceneLoad>();
  load->sceneName_ = std::string(name);
  const SceneEntry* entry = FindEntry(name);
  if (!entry) {
    Log::Error("LoadSceneAsync: no scene is named '" + std::string(name) + "'");
    return load;  // never progresses
  }
  if (asyncLoad_) {
    Log::Warning("LoadSceneAsync: '" + asyncLoad_->sceneName_ + "' is still loading; '" + std::string(name) +
                 "' replaces it");
  }
  asyncLoad_ = load;
  asyncEntry_ = entry;
  return load;
}

std::unique_ptr<Scene> Runtime::Build(const SceneEntry& entry) const {
  auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
  entry.build(*scene);
  if (entry.reload == SceneReload::InPlace) TakeSnapshot(*scene);
  return scene;
}

Scene& Runtime::StartScene(const SceneBuilder& build, std::string name, int buildIndex) {
  auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
  build(*scene);
  Activate(std::move(scene));
  return *active_;
}

bool Runtime::StartScene(int buildIndex) {
  const SceneEntry* entry = FindEntry(buildIndex);
  if (!entry) {
    Log::Error("StartScene: no scene has build index " + std::to_string(buildIndex));
    return false;
  }
  Activate(Build(*entry));
  return true;
}

void Runtime::UnloadActive() {
  // No hook runs while the roots are marked: one list, kept with its room, serves every unload.
  std::vector<SceneObject*>& roots = rootsScratch_;
  roots.clear();
  for (const auto& object : active_->objects_) {
    if (!object->Parent()) roots.push_back(object.get());
  }
  // The destroy queue trades places with a list of the flush's at every flush: room for every
  // root in whichever it is now (once both have grown, an unload allocates nothing here).
  destroyQueue_.reserve(destroyQueue_.size() + roots.size());
  for (SceneObject* root : roots) {
    if (!root->destroying_) MarkForDestroy(*root, 0.0f);
  }
  roots.clear();
  FlushDestroyed();
}

void Runtime::Activate(std::unique_ptr<Scene> scene) {
  UnloadActive();
  active_ = std::move(scene);
  active_->live_ = true;
  ActivateObjects();
}

void Runtime::ActivateObjects() {
  // The scene's objects as they stand before any hook runs, in a list kept with its room (an
  // activation inside a hook's takes one of its own).
  std::vector<Ref<SceneObject>> nested;
  std::vector<Ref<SceneObject>>& objects = activating_ ? nested : activateScratch_;
  FlagSetWhileAlive activating(activating_);
  objects.clear();
  for (const auto& object : active_->objects_) objects.emplace_back(*object);
  for (const Ref<SceneObject>& object : objects) {
    if (!object || !object->ActiveInHierarchy()) continue;
    for (const Ref<Component>& component : ComponentSnapshot(*object)) {
      if (component && &component->Owner() == object.Get() && object->ActiveInHierarchy()) {
        Lifecycle::Activate(*component);
      }
    }
  }
  objects.clear();  // no handle held past the walk
}

void Runtime::SwitchScenes() {
  if (pendingLoad_ >= 0) {
    const SceneEntry* entry = FindEntry(pendingLoad_);
    pendingLoad_ = -1;
    if (entry->reload == SceneReload::InPlace && active_->BuildIndex() == entry->buildIndex &&
        HasBuiltCopy()) {
      ResetActiveInPlace();
      ++inPlaceReloads_;
    } else {
      Activate(Build(*entry));
    }
    return;
  }
  // A background load is built at the start of the next frame (BuildRequestedLoad), so the frame
  // that asked for it reaches the screen first; it is switched to once built and let through.
  if (!asyncLoad_ || !asyncLoad_->built_) return;
  if (asyncLoad_->activationAllowed_) {
    std::shared_ptr<AsyncSceneLoad> load = std::move(asyncLoad_);
    asyncLoad_.reset();
    Activate(std::move(load->built_));
    load->progress_ = 1.0f;
    load->done_ = true;
    return;
  }
  for (const SystemEntry& entry : systems_) entry.system->PrepareAhead(*asyncLoad_->built_);
}

SceneObject* Runtime::Find(std::string_view name) const {
  if (SceneObject* found = active_->Find(name)) return found;
  return persistent_->Find(name);
}

// --- systems -------------------------------------------------------------------------------------

void Runtime::AddSystem(FrameSystem& system, int order) {
  auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                             [](int o, const SystemEntry& entry) { return o < entry.order; });
  systems_.insert(at, {&system, order});
}

void Runtime::RemoveSystem(FrameSystem& system) {
  std::erase_if(systems_, [&](const SystemEntry& entry) { return entry.system == &system; });
}

// --- free functions ------------------------------------------------------------------------------

void Destroy(SceneObject& object, float delaySeconds) {
  Runtime::Current().MarkForDestroy(object, delaySeconds);
}
void Destroy(Component& component) {
  Runtime::Current().MarkForDestroy(component);
}
SceneObject* FindObject(std::string_view name) {
  return Runtime::Current().Find(name);
}
void LoadScene(int buildIndex) {
  Runtime::Current().LoadScene(buildIndex);
}

}  // namespace engine
