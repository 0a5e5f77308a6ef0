#pragma once
// Everything that can die (scene objects, components) is an Object and is reached through a weak
// Ref<T>. An Object owns a small shared handle; the handle forgets its target when the Object is
// freed, so a Ref to a destroyed object reads as absent instead of dangling.
//
// Cloning (Instantiate) remaps references: while a tree is copied, a Ref copied from one that points
// inside the source tree is pointed at the matching copy. Components get this for free by being
// copy-constructible; a Ref field, or a container of them, is remapped by its copy constructor.

#include <cassert>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Object;

struct ObjectHandle {
  Object* target = nullptr;
  // Grows when the target starts a new life in place (a scene started again without being freed):
  // a Ref taken in an earlier life reads as absent, as if its target had been freed.
  std::uint32_t life = 0;
  // What the target was, for the message once it is gone, kept as it is freed without building
  // any text: an object's name (moved out of it), or a component's kind (a name with static
  // storage) with its object's handle, or with the object's name when that object lives on.
  bool described = false;
  std::string name;
  std::string_view kind;
  std::shared_ptr<const ObjectHandle> owner;
  // "'name'" or "Kind on 'name'"; empty when nothing was kept.
  std::string Description() const;
};

// Thrown when code uses a Ref whose target is absent. The runtime catches it around every hook and
// logs it, so the mistake costs that one call, not the game.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowMissingReference(const ObjectHandle* handle);

namespace detail {
// The handle map of the clone in progress (source handle -> copy's handle), or null.
struct CloneMap {
  using Map = std::unordered_map<const ObjectHandle*, std::shared_ptr<ObjectHandle>>;
  Map handles;
};
CloneMap*& ActiveCloneMap();
// The copy's handle for a source handle while a clone runs, else the source handle itself.
std::shared_ptr<ObjectHandle> Remap(const std::shared_ptr<ObjectHandle>& handle);
}  // namespace detail

class Object {
 public:
  Object() : handle_(std::make_shared<ObjectHandle>()) { handle_->target = this; }
  // A copy is a new object; during a clone it takes the handle prepared for it.
  Object(const Object& source) : handle_(detail::Remap(source.handle_)) {
    if (handle_ == source.handle_) handle_ = std::make_shared<ObjectHandle>();
    handle_->target = this;
  }
  Object& operator=(const Object&) { return *this; }  // identity never changes hands
  virtual ~Object() { handle_->target = nullptr; }

  const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

 protected:
  // Takes over a handle prepared in advance (the clone of a tree makes its objects' handles first,
  // so that references can be pointed at copies that do not exist yet).
  void AdoptHandle(std::shared_ptr<ObjectHandle> handle) {
    handle_->target = nullptr;
    handle_ = std::move(handle);
    handle_->target = this;
  }

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

// A weak reference: reads as absent (false, nullptr) once its target is freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? AsObject(target)->Handle() : nullptr), life_(handle_ ? handle_->life : 0) {}
  Ref(T& target) : handle_(AsObject(&target)->Handle()), life_(handle_->life) {}
  Ref(const Ref& other) : handle_(detail::Remap(other.handle_)) {
    life_ = handle_ == other.handle_ ? other.life_ : handle_->life;
  }
  Ref& operator=(const Ref& other) {
    std::shared_ptr<ObjectHandle> handle = detail::Remap(other.handle_);
    life_ = handle == other.handle_ ? other.life_ : handle->life;
    handle_ = std::move(handle);
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (!handle_ || !handle_->target || handle_->life != life_) return nullptr;
    // A handle only ever targets the object it was made for (or that object's clone, of the
    // same type), so the downcast is exact.
    return static_cast<T*>(handle_->target);
  }
  T* operator->() const {
    T* target = Get();
    if (!target) ThrowMissingReference(handle_.get());
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { handle_.reset(); }

 private:
  static const Object* AsObject(const T* target) {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T to derive from engine::Object");
    return target;
  }
  std::shared_ptr<ObjectHandle> handle_;
  std::uint32_t life_ = 0;
};

}  // namespace engine
