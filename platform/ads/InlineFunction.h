#pragma once
// A move-only callable kept inside the object itself: what the advert network schedules and hands
// over between its thread and the game loop, so that an event costs no heap allocation on either
// side. A callable larger than `Capacity` bytes does not compile (raise the capacity where it is
// declared); std::function would put it on the heap instead. Moving one moves the callable, and is
// declared not to throw, as the lists that hold them need (a callable whose move may throw, such
// as one holding a const copy of a string, ends the program if it does).

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature, std::size_t Capacity>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: as std::function, an empty one from nullptr
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                              std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  InlineFunction(F&& callable) {  // NOLINT: converts from any callable, as std::function does
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= Capacity, "the callable is larger than this InlineFunction holds");
    static_assert(alignof(Stored) <= alignof(std::max_align_t), "the callable is aligned past max_align_t");
    ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(callable));
    ops_ = &kOps<Stored>;
  }
  InlineFunction(InlineFunction&& other) noexcept { Take(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*move)(void* to, void* from);  // constructs at `to`, destroys `from`
    void (*destroy)(void*);
  };
  template <class Stored>
  static constexpr Ops kOps = {
      [](void* at, Args&&... args) -> R { return (*static_cast<Stored*>(at))(std::forward<Args>(args)...); },
      [](void* to, void* from) {
        ::new (to) Stored(std::move(*static_cast<Stored*>(from)));
        static_cast<Stored*>(from)->~Stored();
      },
      [](void* at) { static_cast<Stored*>(at)->~Stored(); },
  };

  void Take(InlineFunction& other) {
    if (!other.ops_) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }
  void Reset() {
    if (!ops_) return;
    ops_->destroy(storage_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace platform
