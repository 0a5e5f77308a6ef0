/*
 * Holds the GLSL text of three programs: one instanced vertex shader feeds both the gradient and
 * the unlit fragment shader, and the sky has a pair of its own. The stages meet by name, so an
 * input of a fragment shader has to match the vertex shader's output in name and type. None of the
 * texts has a version line, which must be put in front before compiling.
 */
#include "engine/render/Shaders.h"

namespace engine::glsl {

// A mat4 attribute takes four locations, so aModel fills 3 to 6 and aTint starts at 7.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aTint;

uniform mat4 uViewProjection;

out vec3 vWorldPosition;
out vec3 vWorldNormal;
out vec2 vUv;
out vec4 vTint;

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  // mat3(model) is exact for rotation with uniform scale, which is what props use; under a
  // non-uniform scale the lighting is slightly off rather than paying an inverse per vertex.
  vWorldNormal = mat3(aModel) * aNormal;
  vUv = aUv;
  vTint = aTint;
  gl_Position = uViewProjection * world;
}
)";

// With _yPosLow 0 and _yPosHigh 10, a point at height 2.5 gets t = 0.25; when the two nearly
// coincide, step() replaces a division by zero. The squares of a unit normal add up to 1, which
// makes facing a weighted average. Strength 1 shows the height blend alone, 0 the facing colours.
// Light and emission leave alpha untouched.
const char* const kGradientFragment = R"(
in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec2 vUv;
in vec4 vTint;

uniform vec4 _ColorLow;
uniform vec4 _ColorHigh;
uniform vec4 _ColorX;
uniform vec4 _ColorY;
uniform float _yPosLow;
uniform float _yPosHigh;
uniform float _GradientStrength;
uniform float _EmissiveStrengh;
uniform vec3 uCameraPosition;

out vec4 fragColor;

const vec3 kLightDirection = normalize(vec3(-0.4, 0.8, -0.45));  // towards the light

void main() {
  vec3 n = normalize(vWorldNormal);
  float span = _yPosHigh - _yPosLow;
  float t = abs(span) < 1e-5 ? step(_yPosLow, vWorldPosition.y)
                             : clamp((vWorldPosition.y - _yPosLow) / span, 0.0, 1.0);
  vec4 height = mix(_ColorLow, _ColorHigh, t);
  // Surfaces facing along x take ColorX, along y ColorY, along z the height blend itself.
  vec3 w = n * n;
  vec4 facing = _ColorX * w.x + _ColorY * w.y + height * w.z;
  vec4 albedo = mix(facing, height, clamp(_GradientStrength, 0.0, 1.0)) * vTint;

  float diffuse = max(dot(n, kLightDirection), 0.0);
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
  float light = 0.62 + 0.38 * diffuse + 0.12 * rim;
  vec3 color = albedo.rgb * (light + max(_EmissiveStrengh, 0.0));
  fragColor = vec4(color, albedo.a);
}
)";

// No lighting: the colour is _Color times the instance tint, times the texture only when
// uHasTexture is set.
const char* const kUnlitFragment = R"(
in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec2 vUv;
in vec4 vTint;

uniform vec4 _Color;
uniform sampler2D uTexture;
uniform bool uHasTexture;

out vec4 fragColor;

void main() {
  vec4 color = _Color * vTint;
  if (uHasTexture) color *= texture(uTexture, vUv);
  fragColor = color;
}
)";

// Needs no vertex buffer, just three vertices. With z equal to w the depth lands on the far plane.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  // Three corners that cover the screen: (-1,-1), (3,-1), (-1,3).
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = corner;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Unprojects the pixel's far-plane point to get the view direction. Looking against up gives
// _Color1, along it _Color2; at right angles d is 0.5, so an exponent of 2 gives t = 0.25. The
// floor on the exponent avoids pow(0, 0), which GLSL leaves undefined.
const char* const kSkyFragment = R"(
in vec2 vNdc;

uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform float _Intensity;
uniform float _Exponent;
uniform float _UpVectorPitch;
uniform float _UpVectorYaw;

out vec4 fragColor;

void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
  // Up tilted by pitch about x, then turned by yaw about y.
  float pitch = radians(_UpVectorPitch), yaw = radians(_UpVectorYaw);
  vec3 up = vec3(sin(yaw) * sin(pitch), cos(pitch), cos(yaw) * sin(pitch));
  float d = clamp(dot(direction, up) * 0.5 + 0.5, 0.0, 1.0);
  float t = pow(d, max(_Exponent, 1e-3));
  fragColor = vec4(mix(_Color1, _Color2, t).rgb * _Intensity, 1.0);
}
)";

}  // namespace engine::glsl
