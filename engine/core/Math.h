#pragma once
// Vector and rotation arithmetic shared by the engine and the game. World space is y up, left-handed;
// Euler angles are degrees applied about the world axes z, then x, then y (rotation = Ry * Rx * Rz).

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// The rotation for Euler angles in degrees (z first, then x, then y, about world axes).
quat EulerToQuat(const vec3& degrees);
// Euler angles in degrees, each in [0, 360), that EulerToQuat turns back into `rotation`.
vec3 QuatToEuler(const quat& rotation);

// The unit vector along v; the zero vector stays zero instead of turning into NaNs.
vec3 NormalizeOrZero(const vec3& v);

// Linear interpolation, t clamped to [0, 1].
float Lerp(float a, float b, float t);
vec3 Lerp(const vec3& a, const vec3& b, float t);
// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);

}  // namespace engine
