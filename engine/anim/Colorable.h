#pragma once
// Something with a colour an animation can key: a widget's tint, a mesh's material colour. A
// component derives from it as well as from Component; the animator finds it on the target object.

#include <glm/vec4.hpp>

namespace engine {

class Colorable {
 public:
  virtual ~Colorable() = default;
  virtual glm::vec4 GetColor() const = 0;  // rgba, each 0..1
  virtual void SetColor(const glm::vec4& color) = 0;
};

}  // namespace engine
