#include "game/shop/IconRenderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/system/Directories.h"
#include "engine/system/Files.h"
#include "game/shop/ShopItemData.h"
#include "game/shop/ShopType.h"

namespace spinward {
namespace {

using engine::vec2;
using engine::vec3;
using engine::vec4;

// Bump when the pictures change for the same meshes (lighting, framing, colours).
constexpr std::uint32_t kRendererVersion = 1;
constexpr int kSamples = 2;  // per side of a pixel
constexpr char kMagic[8] = {'S', 'P', 'W', 'I', 'C', 'O', 'N', '1'};
constexpr float kPi = std::numbers::pi_v<float>;

// The cell's colour pushed to a strong shade of itself: the model reads on its own cell.
vec3 ModelColour(const vec4& cell, float darken) {
  const vec3 c(cell);
  const float grey = (c.r + c.g + c.b) / 3.0f;
  return glm::clamp((grey + (c - grey) * 1.8f) * darken, vec3(0.0f), vec3(1.0f));
}

// Every mesh of a template's tree, placed relative to its root. `stack` is the walk's storage,
// shared by the templates of one scene.
void AddTemplate(const engine::Template& made, const glm::mat4& place, const vec3& colour,
                 std::vector<IconPart>& parts, std::vector<const engine::SceneObject*>& stack) {
  const engine::SceneObject& root = made.Root();
  const glm::mat4 toRoot = root.transform.WorldToLocal();
  stack.assign(1, &root);
  while (!stack.empty()) {
    const engine::SceneObject* object = stack.back();
    stack.pop_back();
    if (const auto* renderer = object->Get<engine::MeshRenderer>(); renderer && renderer->mesh) {
      parts.push_back({renderer->mesh, place * toRoot * object->transform.LocalToWorld(), colour});
    }
    for (const engine::SceneObject* child : object->Children()) stack.push_back(child);
  }
}

// A prop's placement on a ring, as the prop line turns it: its +y along the radius.
glm::mat4 OnRing(float angle, float radius) {
  const vec3 out(std::cos(angle), 0.0f, std::sin(angle));
  glm::mat4 basis(1.0f);
  basis[0] = vec4(glm::cross(out, vec3(0.0f, 1.0f, 0.0f)), 0.0f);
  basis[1] = vec4(out, 0.0f);
  basis[2] = vec4(0.0f, 1.0f, 0.0f, 0.0f);
  basis[3] = vec4(out * radius, 1.0f);
  return basis;
}

void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
}

std::filesystem::path CacheFile(const std::filesystem::path& directory, const std::string& name) {
  return directory / "icons" / (name + ".icon");
}

// The header and the pixels of one picture; a cache file larger than that is not ours.
std::size_t CacheFileBytes(int size) {
  return sizeof kMagic + sizeof(std::uint64_t) + sizeof(std::int32_t) +
         static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u;
}

bool ReadCache(const std::filesystem::path& file, std::uint64_t key, int size, RenderedIcon& out) {
  // A little over the exact size, so that a file that grew a few bytes is just stale.
  engine::FileRead read = engine::ReadWholeFile(file, CacheFileBytes(size) + 4096);
  if (!read.Ok()) {
    // A fifo, a link or a directory in the cache is named; the picture is drawn again.
    if (!read.missing) engine::Log::Warning("Skin icons: the cache file " + file.string() + " " + read.error);
    return false;
  }
  const std::string& bytes = read.bytes;
  std::uint64_t storedKey = 0;
  std::int32_t storedSize = 0;
  if (bytes.size() != CacheFileBytes(size) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  std::memcpy(&storedKey, bytes.data() + sizeof kMagic, sizeof storedKey);
  std::memcpy(&storedSize, bytes.data() + sizeof kMagic + sizeof storedKey, sizeof storedSize);
  if (storedKey != key || storedSize != size) return false;
  const std::size_t header = sizeof kMagic + sizeof storedKey + sizeof storedSize;
  out = {size, std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(header), bytes.end()), true};
  return true;
}

void WriteCache(const std::filesystem::path& file, std::uint64_t key, const RenderedIcon& icon) {
  // A data directory the game may not write says so once, not once a picture.
  static bool warned = false;
  auto warn = [](const std::string& message) {
    if (warned) return;
    warned = true;
    engine::Log::Warning("Skin icons: " + message + "; the pictures are drawn again next start");
  };
  // The cache sits in the player's data directory: like the saves, it is theirs alone.
  if (std::string why = engine::MakePrivateDirectory(file.parent_path(), /*parents=*/true); !why.empty()) {
    warn("cannot make the cache folder " + file.parent_path().string() + " (" + why + ")");
    return;
  }
  std::string bytes(kMagic, sizeof kMagic);
  const std::int32_t size = icon.size;
  bytes.append(reinterpret_cast<const char*>(&key), sizeof key);
  bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
  bytes.append(reinterpret_cast<const char*>(icon.rgba.data()), icon.rgba.size());
  // Written beside, then moved over: a reader never sees half a file.
  if (std::string problem = engine::ReplaceFile(file, bytes, 0600); !problem.empty())
    warn("cannot write the cache file " + problem);
}

}  // namespace

IconScene SceneOfEntry(const ShopItemData& entry) {
  IconScene scene;
  std::vector<const engine::Template*> models;
  for (const TemplatePtr& made : entry.pipePrefabs) {
    if (made) models.push_back(made.get());
  }
  if (models.empty()) return scene;
  std::vector<const engine::SceneObject*> stack;
  if (TypeOfEntry(entry.name) == ShopType::RING) {
    // The cutter, tipped well towards the viewer so the ring and its teeth both show.
    scene.pitchDegrees = 58.0f;
    AddTemplate(*models.front(), glm::mat4(1.0f), ModelColour(entry.bgColor, 0.42f), scene.parts, stack);
    return scene;
  }
  // The props on a ring round a short pipe, the skin's templates in turn.
  scene.pitchDegrees = 28.0f;
  constexpr int kProps = 9;
  constexpr float kCore = 0.85f;
  const engine::MeshPtr column = engine::shapes::SharedMesh(
      "spinward/icon_column", [] { return engine::shapes::Cylinder(kCore, 1.6f, 28); });
  scene.parts.push_back({column, glm::mat4(1.0f), vec3(0.93f, 0.92f, 0.97f)});
  const vec3 colour = ModelColour(entry.bgColor, 0.85f);
  for (int i = 0; i < kProps; ++i) {
    const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(kProps);
    AddTemplate(*models[static_cast<std::size_t>(i) % models.size()], OnRing(angle, kCore + 0.25f), colour,
                scene.parts, stack);
  }
  return scene;
}

std::uint64_t IconKey(const IconScene& scene, int size) {
  std::uint64_t hash = 1469598103934665603ull;
  Mix(hash, &kRendererVersion, sizeof kRendererVersion);
  Mix(hash, &size, sizeof size);
  Mix(hash, &scene.pitchDegrees, sizeof scene.pitchDegrees);
  for (const IconPart& part : scene.parts) {
    Mix(hash, &part.transform, sizeof part.transform);
    Mix(hash, &part.colour, sizeof part.colour);
    if (!part.mesh) continue;
    Mix(hash, part.mesh->Vertices().data(), part.mesh->Vertices().size() * sizeof(engine::Vertex));
    Mix(hash, part.mesh->Indices().data(), part.mesh->Indices().size() * sizeof(std::uint32_t));
  }
  return hash;
}

RenderedIcon RenderIcon(const IconScene& scene, int size) {
  RenderedIcon icon;
  if (scene.parts.empty() || size <= 0) return icon;
  // The view: turned so the model's +y tips `pitch` towards the viewer; x right, y up, z to the eye.
  const glm::mat4 view =
      glm::rotate(glm::mat4(1.0f), glm::radians(scene.pitchDegrees), vec3(1.0f, 0.0f, 0.0f));
  struct Seen {
    vec3 position;
    vec3 normal;
  };
  // Every part's vertices in view space, one list: part p's begin at first[p].
  std::vector<std::size_t> first(scene.parts.size(), 0);
  std::size_t vertices = 0;
  for (std::size_t p = 0; p < scene.parts.size(); ++p) {
    first[p] = vertices;
    if (scene.parts[p].mesh) vertices += scene.parts[p].mesh->Vertices().size();
  }
  std::vector<Seen> seen;
  seen.reserve(vertices);
  vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
  for (std::size_t p = 0; p < scene.parts.size(); ++p) {
    const IconPart& part = scene.parts[p];
    if (!part.mesh) continue;
    const glm::mat4 toView = view * part.transform;
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(toView)));
    for (const engine::Vertex& vertex : part.mesh->Vertices()) {
      const vec3 at(toView * vec4(vertex.position, 1.0f));
      seen.push_back({at, glm::normalize(normals * vertex.normal)});
      low = glm::min(low, vec2(at));
      high = glm::max(high, vec2(at));
    }
  }
  const int full = size * kSamples;
  const vec2 centre = (low + high) * 0.5f;
  const float extent = std::max(high.x - low.x, high.y - low.y);
  if (!(extent > 0.0f)) return icon;
  const float scale = static_cast<float>(full) * 0.86f / extent;
  auto toScreen = [&](const vec3& v) {
    return vec3((v.x - centre.x) * scale + static_cast<float>(full) * 0.5f,
                (centre.y - v.y) * scale + static_cast<float>(full) * 0.5f, v.z);
  };

  const vec3 light = glm::normalize(vec3(-0.4f, 0.75f, 0.55f));
  std::vector<float> depth(static_cast<std::size_t>(full) * static_cast<std::size_t>(full),
                           -std::numeric_limits<float>::max());
  std::vector<vec4> colour(depth.size(), vec4(0.0f));
  for (std::size_t p = 0; p < scene.parts.size(); ++p) {
    const IconPart& part = scene.parts[p];
    if (!part.mesh) continue;
    const std::vector<std::uint32_t>& indices = part.mesh->Indices();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const Seen& a = seen[first[p] + indices[t]];
      const Seen& b = seen[first[p] + indices[t + 1]];
      const Seen& c = seen[first[p] + indices[t + 2]];
      const vec3 sa = toScreen(a.position), sb = toScreen(b.position), sc = toScreen(c.position);
      const float area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
      if (std::abs(area) < 1e-8f) continue;
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sa.x, sb.x, sc.x}))));
      const int x1 = std::min(full - 1, static_cast<int>(std::ceil(std::max({sa.x, sb.x, sc.x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sa.y, sb.y, sc.y}))));
      const int y1 = std::min(full - 1, static_cast<int>(std::ceil(std::max({sa.y, sb.y, sc.y}))));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          const float wa = ((sb.x - px) * (sc.y - py) - (sb.y - py) * (sc.x - px)) / area;
          const float wb = ((sc.x - px) * (sa.y - py) - (sc.y - py) * (sa.x - px)) / area;
          const float wc = 1.0f - wa - wb;
          if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
          const float z = wa * sa.z + wb * sb.z + wc * sc.z;
          const std::size_t at =
              static_cast<std::size_t>(y) * static_cast<std::size_t>(full) + static_cast<std::size_t>(x);
          if (z <= depth[at]) continue;
          vec3 n = glm::normalize(wa * a.normal + wb * b.normal + wc * c.normal);
          if (n.z < 0.0f) n = -n;  // an inside face seen through an opening
          const float diffuse = std::max(glm::dot(n, light), 0.0f);
          const float rim = std::pow(1.0f - std::clamp(n.z, 0.0f, 1.0f), 3.0f);
          depth[at] = z;
          colour[at] =
              vec4(glm::min(part.colour * (0.5f + 0.55f * diffuse) + vec3(0.18f * rim), vec3(1.0f)), 1.0f);
        }
      }
    }
  }

  icon.size = size;
  icon.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      vec4 sum(0.0f);  // premultiplied
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const vec4& c =
              colour[static_cast<std::size_t>(y * kSamples + sy) * static_cast<std::size_t>(full) +
                     static_cast<std::size_t>(x * kSamples + sx)];
          sum += vec4(vec3(c) * c.a, c.a);
        }
      }
      sum /= static_cast<float>(kSamples * kSamples);
      const vec3 straight = sum.a > 0.0f ? vec3(sum) / sum.a : vec3(0.0f);
      std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                        static_cast<std::size_t>(x)) *
                                       4u];
      for (int k = 0; k < 3; ++k) pixel[k] = static_cast<std::uint8_t>(std::lround(straight[k] * 255.0f));
      pixel[3] = static_cast<std::uint8_t>(std::lround(sum.a * 255.0f));
    }
  }
  return icon;
}

namespace {
std::atomic<std::uint64_t> entryIcons{0};
}  // namespace

std::uint64_t EntryIconCount() {
  return entryIcons.load(std::memory_order_relaxed);
}

RenderedIcon EntryIcon(const ShopItemData& entry, const std::filesystem::path& cacheDirectory) {
  entryIcons.fetch_add(1, std::memory_order_relaxed);
  const IconScene scene = SceneOfEntry(entry);
  if (scene.parts.empty()) return {};
  const std::uint64_t key = IconKey(scene, kIconSize);
  RenderedIcon icon;
  if (!cacheDirectory.empty() && ReadCache(CacheFile(cacheDirectory, entry.name), key, kIconSize, icon))
    return icon;
  icon = RenderIcon(scene, kIconSize);
  if (!cacheDirectory.empty() && !icon.Empty()) WriteCache(CacheFile(cacheDirectory, entry.name), key, icon);
  return icon;
}

}  // namespace spinward
