/*
 * Drives the cutter through a run: each fixed step moves the body up, the pointer switches between
 * rolling and cutting, and what a trigger does depends on its tag and on that switch. Breake ends
 * the run and sets isBroken, which stops both movement and triggers until Revive clears it. The
 * cause of death is kept between the two, because Revive treats a break at a pipe differently.
 */
#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/DeviceHelper.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/screens/RunEnding.h"
#include "game/shop/SkinCatalogue.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "game/track/PropLine.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

// Skips the sound when there is no sound manager, so callers need no test of their own.
template <class F>
void WithSound(F&& play) {
  if (auto sound = SoundManager::Instance()) play(*sound);
}

}  // namespace

void PlayerController::OnCreate() {
  myRB = Owner().Get<engine::Rigidbody>();
  // A break, and perhaps one more after a revive while the first still plays: made now, not in play.
  if (breakEffectPrefab && engine::Runtime::Exists()) engine::PrepareCopies(*breakEffectPrefab, 2);
  // Not the virtual call: a subclass observing the game manager's calls must not see this one.
  PlayerController::UpdateCutter();
}

// Swaps the cutter's model for the selected skin. Each early return comes before the old model is
// touched, so a failed lookup leaves the cutter as it was.
void PlayerController::UpdateCutter() {
  namespace keys = platform::settings_keys;
  const std::string selected =
      catalogue::SelectedName(catalogue::kRingsFolder, keys::kRingSelected, "ring_1");
  std::optional<ShopItemData> entry;
  if (selected == catalogue::kRandomRing) {
    std::vector<ShopItemData> owned = catalogue::LoadUnlocked(catalogue::kRingsFolder);
    if (owned.empty()) {
      engine::Log::Error("PlayerController: \"" + selected +
                         "\" is selected but no ring skin is owned; the cutter stays");
      return;
    }
    // Unlike the pipe skin's random choice, any owned entry can be taken, the first included.
    entry =
        std::move(owned[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(owned.size())))]);
  } else {
    // Already fitted: this works because the new model is named after its entry below. The random
    // choice does not come this way and draws again at each call.
    if (cutter && cutter->Name() == selected) return;
    entry = catalogue::LoadEntry(catalogue::kRingsFolder, selected);
  }
  if (!entry) return;
  TemplatePtr model = entry->PipePrefab();
  if (!model) return;
  // Read before the old model is destroyed, so the new one takes its place in the tree. The first
  // model hangs directly under this object.
  engine::SceneObject* parent = cutter ? cutter->Parent() : &Owner();
  engine::SceneObject& created = engine::Instantiate(*model, parent);
  created.SetName(entry->name);
  if (cutter) engine::Destroy(*cutter);
  cutter = created;
}

// The pointer is read only while a run is on; outside it isCutting keeps its last value unless
// something else sets it.
void PlayerController::OnUpdate() {
  auto manager = GameManager::Instance();
  if (!manager || manager->CurrentGameState() != GameManager::GameState::Game) return;
  // A press and a release in the same frame leave the cutter rolling.
  if (engine::Input::PointerDown()) SetCutting(true);
  if (engine::Input::PointerUp()) SetCutting(false);
}

// Keeps the dust, the animation and the flag in step. The trigger tests read only isCutting.
void PlayerController::SetCutting(bool cutting) {
  if (dust) dust->SetActive(cutting);
  if (cutterAnim) cutterAnim->SetBool("Cut", cutting);
  isCutting = cutting;
}

void PlayerController::OnFixedUpdate() {
  if (isBroken || !myRB) return;
  // No test of the game state: the cutter rolls in the menu and after the run as well.
  myRB->MovePosition(myRB->Position() +
                     engine::vec3(0.0f, 1.0f, 0.0f) * speed * engine::Time::FixedDeltaTime());
}

// Obstacles mirror each other: "Obstacle" breaks a cutter that cuts, "Inverse Obstacle" one that
// rolls, and neither does so while it is invulnerable.
void PlayerController::OnTriggerEnter(engine::Collider& other) {
  if (isBroken) return;
  engine::SceneObject& object = other.Owner();
  if (object.CompareTag("Pipe")) {
    EnterPipe(other);
  } else if (object.CompareTag("Obstacle")) {
    if (isCutting && !isInvulnerable) Breake(DeathCause::Obstacle);
  } else if (object.CompareTag("Inverse Obstacle")) {
    if (!isCutting && !isInvulnerable) Breake(DeathCause::Obstacle);
  } else if (object.CompareTag("Finish")) {
    RunEnding::Begin(true);
    if (auto manager = GameManager::Instance()) manager->GameOver(true);
    SpeedUp();
    WithSound([](SoundManager& sound) { sound.WinSound(); });
  } else if (object.CompareTag("Props")) {
    if (isCutting) CutLine(other);
  } else if (object.CompareTag("PipeBottom")) {
    // This volume is a child of the pipe, unlike the "Pipe" volume, which carries the Pipe itself.
    Pipe* pipe = object.Parent() ? object.Parent()->Get<Pipe>() : nullptr;
    if (pipe) {
      pipe->PlayerEnter();
    } else {
      engine::Log::Error("PlayerController: \"PipeBottom\" volume '" + object.Name() +
                         "' has no Pipe on its parent");
    }
  }
}

// Asks for the next block, then compares sizes. The block comes first, so a pipe that breaks the
// cutter has already brought its own; that is why Revive lets one entry pass without a new one.
void PlayerController::EnterPipe(engine::Collider& other) {
  Pipe* pipe = other.Owner().Get<Pipe>();
  if (!pipe) {
    engine::Log::Error("PlayerController: \"Pipe\" volume '" + other.Owner().Name() + "' carries no Pipe");
    return;
  }
  const PipeGenerator::PropType type = pipe->Type();
  if (ignorePipes > 0) {
    --ignorePipes;
  } else if (auto generator = PipeGenerator::Instance()) {
    generator->GenerateBlock();
  }
  // A type of value 1 is size 2. Cutting into a pipe of size 2 or 3 from a smaller size breaks the
  // cutter; rolling in, or coming from the same or a larger size, just takes the new size.
  const int size = static_cast<int>(type) + 1;
  if ((size == 2 || size == 3) && isCutting && mySize < size) {
    // The pipe's trigger stays on: a revived cutter enters it once more.
    Breake(DeathCause::Pipe);
    return;
  }
  if (cutterAnim) cutterAnim->SetInteger("SizeID", size);
  mySize = size;
  other.SetEnabled(false);  // each pipe is counted once
}

void PlayerController::CutLine(engine::Collider& other) {
  PropLine* line = other.Owner().Get<PropLine>();
  if (!line) {
    engine::Log::Error("PlayerController: \"Props\" volume '" + other.Owner().Name() +
                       "' carries no PropLine");
    return;
  }
  line->Cut();
  if (cutParticles) cutParticles->Play();
  Torvane::DeviceHelper::VibrateShort();
  if (auto manager = GameManager::Instance()) {
    // No bonus still scores a point: a bonus of 0 adds 1, a bonus of 3 adds 3.
    const int bonus = manager->Bonus();
    manager->SetScore(manager->Score() + (bonus == 0 ? 1 : bonus));
  }
  WithSound([](SoundManager& sound) { sound.CollectSound(); });
}

// Callers test isBroken or come from OnTriggerEnter, which does, so a break is not handled twice
// before a revive.
void PlayerController::Breake(DeathCause cause) {
  deathCause = cause;
  WithSound([](SoundManager& sound) { sound.LostSound(); });
  isBroken = true;
  // Hidden, not destroyed: Revive shows the same model again, and its transform still places the
  // effect below. The effect gets no parent, so it does not depend on the cutter being active.
  if (cutter) cutter->SetActive(false);
  if (breakEffectPrefab) {
    const engine::SceneObject* model = cutter.Get();
    const engine::Transform& at = model ? model->transform : GetTransform();
    engine::Instantiate(*breakEffectPrefab, nullptr, at.Position(), at.Rotation());
  }
  auto manager = GameManager::Instance();
  if (manager) manager->SetBonus(0);
  RunEnding::Begin(false);
  if (manager) manager->GameOver(false);
  Torvane::DeviceHelper::VibrateLong();
}

// The cutter comes back rolling, whatever it did when it broke, so the pipe that broke it lets it
// in unless the player cuts again.
void PlayerController::Revive() {
  isBroken = false;
  if (cutter) cutter->SetActive(true);
  isCutting = false;
  if (cutterAnim) cutterAnim->SetBool("Cut", false);
  StartRoutine(Invulnerable(kInvulnerableSeconds));
  // That pipe's trigger is still on and its block was already generated; the second entry uses up
  // this count instead of adding another block.
  if (deathCause == DeathCause::Pipe) ignorePipes = 1;
}

// Spread over time by the wait: the flag is on until `time` seconds have passed, and
// OnTriggerEnter tests it for both kinds of obstacle.
engine::Routine PlayerController::Invulnerable(float time) {
  isInvulnerable = true;
  co_await engine::WaitSeconds{time};
  isInvulnerable = false;
}

engine::Method PlayerController::FindMethod(std::string_view name) const {
  // SpeedUp has no caller in the game; an animation event of the scene may name it.
  return FindIn(name, {engine::Bind("SpeedUp", &PlayerController::SpeedUp)},
                engine::Component::FindMethod(name));
}

}  // namespace spinward
