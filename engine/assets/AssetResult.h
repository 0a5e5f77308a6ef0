#pragma once
// A value or the message saying why there is none. Loading never throws: bad data is reported
// and the caller falls back.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
class AssetResult {
 public:
  static AssetResult Success(T value) {
    AssetResult result;
    result.value_.emplace(std::move(value));
    return result;
  }
  static AssetResult Failure(std::string error) {
    assert(!error.empty() && "AssetResult::Failure: say what went wrong");
    AssetResult result;
    result.error_ = std::move(error);
    return result;
  }

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }
  // Empty on success.
  const std::string& Error() const { return error_; }

  T& Value() {
    assert(Ok() && "AssetResult::Value: check Ok() first; Error() says why the load failed");
    return *value_;
  }
  const T& Value() const {
    assert(Ok() && "AssetResult::Value: check Ok() first; Error() says why the load failed");
    return *value_;
  }
  T& operator*() { return Value(); }
  const T& operator*() const { return Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T ValueOr(T fallback) const { return Ok() ? *value_ : std::move(fallback); }

 private:
  AssetResult() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace engine
