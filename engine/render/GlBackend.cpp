// The GL backend, one for OpenGL 3.3 core (desktop) and OpenGL ES 3.0 (WebGL 2): the only file
// that draws with GL. GlApi.h is the target's own (desktop/ or web/): its GL header and the line
// that starts every shader.

#include "GlApi.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <unordered_map>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

// Upload gives locations 0 to 2 to the vertex's position, normal and uv, so the per-instance
// attributes start after them; the shaders must use the same numbers.
constexpr GLuint kInstanceLocation = 3;  // four columns of the model matrix, then the tint at 7
// BeginFrame looks for idle copies only on multiples of 300, so a copy goes after 600 to 899 idle
// frames. Last drawn on frame 300, it goes on 900 (900 - 300 is not below 600); last drawn on 301,
// it survives 900 (599) and goes on 1200.
constexpr long long kForgetAfterFrames = 600;

// Returns the shader, or 0 with the driver's log appended to error. The log is described against
// the joined text, preamble included, because that is the text the driver compiled.
GLuint Compile(GLenum stage, const char* source, std::string_view name, std::string& error) {
  const std::string full = std::string(glsl::kPreamble) + source;
  const char* text = full.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and may be 0 when the driver has no log; at
    // least one character keeps the buffer a valid, possibly empty, string.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error += DescribeShaderLog(name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment", full, log.c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns a linked program, or 0 with the reason appended to error. Both stages are compiled
// before either is checked, so one run reports the mistakes of both.
GLuint Link(const char* vertex, const char* fragment, std::string_view name, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name, error);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name, error);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion and lives until its program goes, so from here
  // on the program's id is the one thing left to free.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error += "shader '" + std::string(name) + "' failed to link: " + log + "\n";
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Draws through GL's global state, which the methods partly leave as they set it. Init comes
// first, then BeginFrame once per frame before its clears and draws, with the GL context current
// throughout. Depth writes, blending and culling are set anew by the draws that depend on them,
// while the depth function stays GL_LESS between calls. Meshes and textures reach the GPU on their
// first draw and are found again by id.
class GlBackend : public RenderBackend {
 public:
  // Success is judged by error being empty at the end, so the caller must pass it in empty.
  bool Init(std::string& error) {
    struct Source {
      ShaderFamily family;
      const char* vertex;
      const char* fragment;
    };
    const Source sources[] = {{ShaderFamily::Gradient, glsl::kMeshVertex, glsl::kGradientFragment},
                              {ShaderFamily::Sky, glsl::kSkyVertex, glsl::kSkyFragment},
                              {ShaderFamily::Unlit, glsl::kMeshVertex, glsl::kUnlitFragment}};
    for (const Source& source : sources) {
      Program& p = programs_[static_cast<std::size_t>(source.family)];
      p.id = Link(source.vertex, source.fragment, ToString(source.family), error);
      // Carrying on after a failure collects the errors of all three families before Init gives
      // up.
      if (!p.id) continue;
      // The uniforms carry the property names, so a family's properties map one to one.
      Material defaults(source.family, "defaults");
      for (const Material::Property& property : defaults.Properties()) {
        // A uniform the shader does not use gives -1. It is stored all the same, so that position
        // i here stays property i of a material; SetProperties skips it.
        p.properties.push_back(glGetUniformLocation(p.id, property.name.c_str()));
      }
      p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
      p.inverseViewProjection = glGetUniformLocation(p.id, "uInverseViewProjection");
      p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
      p.hasTexture = glGetUniformLocation(p.id, "uHasTexture");
      GLint sampler = glGetUniformLocation(p.id, "uTexture");
      if (sampler >= 0) {
        // glUniform1i writes to the program in use, so the program must be bound first. The
        // sampler reads texture unit 0, the unit BindTexture fills, and is not set again.
        glUseProgram(p.id);
        glUniform1i(sampler, 0);
      }
    }
    if (!error.empty()) return false;
    glsl::ReleaseShaderCompiler();  // every program is linked
    // Bound for untextured draws, so that every draw samples a texture of one format and one
    // filter: a software driver builds its shader code per such combination.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &blank_);
    glBindTexture(GL_TEXTURE_2D, blank_);
    SetSampling();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &skyVao_);
    glFrontFace(GL_CW);  // see MeshData::OrientByNormals
    glCullFace(GL_BACK);
    glDepthFunc(GL_LESS);
    return true;
  }

  // Also runs after a failed Init: the GL delete calls ignore the name 0, so objects that were not
  // created need no check. The context must still be current.
  ~GlBackend() override {
    for (auto& [id, mesh] : meshes_) Release(mesh);
    for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &blank_);
    for (Program& p : programs_) {
      if (p.id) glDeleteProgram(p.id);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &skyVao_);
  }

  bool DrawsPixels() const override { return true; }

  void BeginFrame(glm::ivec2 viewport) override {
    viewport_ = viewport;
    ++frame_;
    glViewport(0, 0, viewport.x, viewport.y);
    // A depth mask left off by a transparent batch of the last frame would carry over, as would a
    // scissor rectangle from CoverDepth or SetClip.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Forces the next Use to bind its program, whatever was bound since the last frame; Init, for
    // one, binds programs without recording it here.
    current_ = nullptr;
    // GPU copies of meshes nobody drew for a while are let go (their Mesh has most likely died).
    if (frame_ % 300 == 0) {
      // Dropping a copy that is still wanted costs only time: the next draw finds no entry for the
      // id and uploads it again.
      for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed < kForgetAfterFrames) {
          ++it;
          continue;
        }
        Release(it->second);
        it = meshes_.erase(it);
      }
      for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed < kForgetAfterFrames) {
          ++it;
          continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      }
    }
  }

  // With colorToo false only depth is reset, so later draws land on top of the picture so far. A
  // scissor rectangle still in force limits the clear.
  void Clear(const vec4& color, bool colorToo) override {
    // glClear leaves the depth buffer alone while depth writes are off, and a transparent batch
    // leaves them off.
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_DEPTH_BUFFER_BIT | (colorToo ? GL_COLOR_BUFFER_BIT : 0u));
  }

  void DrawSky(const Material& sky, const ViewUniforms& view) override {
    const Program& p = Use(ShaderFamily::Sky);
    if (!p.id) return;
    glm::mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    SetProperties(p, sky);
    // At the far plane (depth 1, as cleared), behind whatever is already drawn: only the pixels
    // the world left are shaded.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value, 1, so GL_LESS would reject it everywhere. The
    // function is put back below because DrawBatch relies on GL_LESS without setting it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // The vertex array has no attributes, so the vertex shader has to make the three corners
    // itself; a core profile still refuses to draw without one bound.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }

  // Draws count copies of one mesh with one call. An empty mesh returns before any GL state is
  // touched. Culling and blending are set in both directions, since the previous batch or DrawSky
  // may have left either value.
  void DrawBatch(const Mesh& mesh, const Material& material, const InstanceData* instances, std::size_t count,
                 const ViewUniforms& view) override {
    if (mesh.Indices().empty()) return;
    // A sky material on a mesh is drawn by the unlit program. Properties go over by position, so
    // its first one, _Color1, fills _Color, and the other five are dropped because Unlit has a
    // single slot.
    ShaderFamily family = material.Family() == ShaderFamily::Sky ? ShaderFamily::Unlit : material.Family();
    const Program& p = Use(family);
    if (!p.id) return;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    if (p.cameraPosition >= 0) glUniform3fv(p.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    SetProperties(p, material);
    BindTexture(p, material);

    if (material.transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces are still tested against depth but do not write it, so one does not
      // hide another drawn after it.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    if (material.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // A mirrored view reverses the winding seen on screen, so the front face is reversed too;
      // otherwise the near sides would be culled and the insides shown.
      glFrontFace(view.mirrored ? GL_CCW : GL_CW);  // see MeshData::OrientByNormals
    }

    // Upload must come before the instance buffer is bound: on a first draw it leaves the mesh's
    // own vertex buffer bound, and the glBufferData below would overwrite that.
    GpuMesh& gpu = Upload(mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Each batch's instances start the buffer, in fresh storage (orphaning, so the driver need not
    // wait for draws still reading the old). The attribute pointers are then the same for every
    // draw: a software driver builds vertex code anew when their offsets change.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(InstanceData)), instances,
                 GL_STREAM_DRAW);
    // A mat4 attribute takes four locations of one vec4 each: columns 0 to 3 go to locations 3 to
    // 6, at byte offsets 0, 16, 32 and 48. This needs the matrix to be the first member of
    // InstanceData.
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(kInstanceLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<const void*>(column * sizeof(vec4)));
    }
    glVertexAttribPointer(kInstanceLocation + 4, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(offsetof(InstanceData, tint)));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
  }

  // Fills the rectangle with the nearest depth, 0. No later fragment is less than that, so both
  // meshes and sky fail the depth test there until the next depth clear. The scissor stays on this
  // rectangle until SetClip or BeginFrame changes it.
  void CoverDepth(const glm::ivec4& rect) override {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glDepthMask(GL_TRUE);
    glClearDepthf(0.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The clear depth is global state; left at 0 it would make the next Clear hide everything
    // drawn after it.
    glClearDepthf(1.0f);
  }

  // The rectangle is x, y, width and height in pixels from the bottom left, as GL counts them. A
  // negative width means no clipping, while a width of 0 clips everything away.
  void SetClip(const glm::ivec4& rect) override {
    if (rect.z < 0) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
  }

  // Reads the back buffer, so it must run before the swap, after which its content is undefined.
  // Returns false while the viewport is empty, as it is before the first BeginFrame.
  bool ReadPixels(glm::ivec2& size, std::vector<std::uint8_t>& rgba) override {
    size = viewport_;
    if (size.x <= 0 || size.y <= 0) return false;
    const auto row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first and the result has the top row first: with a height of 3,
    // row 0 comes from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < size.y; ++y) {
      std::copy_n(
          bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size.y - 1 - y)), row,
          rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    // Blending also changes the alpha in the buffer, so every fourth byte is set to opaque to keep
    // the picture from showing through.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }

  void Finish() override { glFinish(); }

  // Hands over the totals since the previous call and starts again from zero. The milliseconds
  // cover texture uploads alone; meshes are counted but not timed.
  BackendUploads TakeUploads() override { return std::exchange(uploads_, {}); }

 private:
  struct Program {
    GLuint id = 0;
    std::vector<GLint> properties;  // locations, by the family's property order
    GLint viewProjection = -1;
    GLint inverseViewProjection = -1;
    GLint cameraPosition = -1;
    GLint hasTexture = -1;
  };
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    long long lastUsed = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
    long long lastUsed = 0;
  };

  // Skips the bind when the program is already in use, judged by its address in programs_. The id
  // may be 0, so callers check it before drawing.
  const Program& Use(ShaderFamily family) {
    const Program& p = programs_[static_cast<std::size_t>(family)];
    if (&p != current_) {
      glUseProgram(p.id);
      current_ = &p;
    }
    return p;
  }

  static void SetProperties(const Program& p, const Material& material) {
    const auto& properties = material.Properties();
    // Properties a material gained through unknown names stand after the family's own, so the
    // shorter length leaves them out.
    std::size_t n = std::min(properties.size(), p.properties.size());
    for (std::size_t i = 0; i < n; ++i) {
      GLint location = p.properties[i];
      if (location < 0) continue;
      const Material::Property& property = properties[i];
      if (property.type == Material::PropertyType::Color) {
        glUniform4fv(location, 1, glm::value_ptr(property.value));
      } else {
        glUniform1f(location, property.value.x);
      }
    }
  }

  void BindTexture(const Program& p, const Material& material) {
    if (p.hasTexture < 0) return;
    const TexturePtr& texture = material.GetTexture();
    glUniform1i(p.hasTexture, texture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    if (!texture) {
      glBindTexture(GL_TEXTURE_2D, blank_);
      return;
    }
    GpuTexture& gpu = textures_[texture->Id()];
    gpu.lastUsed = frame_;
    if (gpu.id && gpu.version != texture->Version()) {
      // Changed pixels (a label's new text) go into a texture of their own: writing into the one
      // that frames still queued read from makes a software driver wait for them to be drawn.
      glDeleteTextures(1, &gpu.id);
      gpu.id = 0;
    }
    if (!gpu.id) {
      glGenTextures(1, &gpu.id);
      glBindTexture(GL_TEXTURE_2D, gpu.id);
      SetSampling();
      // Any version but the current one sends the code into the upload below; one less also
      // differs when the unsigned number wraps around.
      gpu.version = texture->Version() - 1;
    }
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    if (gpu.version != texture->Version()) {
      const auto began = std::chrono::steady_clock::now();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texture->Pixels().data());
      gpu.version = texture->Version();
      ++uploads_.textures;
      uploads_.textureBytes += static_cast<long long>(texture->Pixels().size());
      uploads_.milliseconds +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    }
  }

  // Acts on the texture bound at the moment. The filter must not be a mipmap one, GL's default for
  // minifying: with only level 0 filled, the texture would be incomplete and not sample its
  // pixels.
  static void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Returns the mesh's GPU copy, made on first use and not compared with the mesh again, since a
  // Mesh does not change. The reference survives later insertions into the map and ends when
  // BeginFrame drops the entry.
  GpuMesh& Upload(const Mesh& mesh) {
    GpuMesh& gpu = meshes_[mesh.Id()];
    gpu.lastUsed = frame_;
    if (gpu.vao) return gpu;
    ++uploads_.meshes;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while gpu.vao is
    // bound; DrawBatch then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex. Their
    // pointers are left to DrawBatch, which sets them with the instance buffer bound.
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(kInstanceLocation + i);
      glVertexAttribDivisor(kInstanceLocation + i, 1);
    }
    gpu.indexCount = static_cast<GLsizei>(mesh.Indices().size());
    return gpu;
  }

  static void Release(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
  }

  // Indexed by the value of ShaderFamily, so a new family needs a larger array as well as an entry
  // in Init.
  std::array<Program, 3> programs_;
  const Program* current_ = nullptr;
  // Keyed by id rather than address, so a new mesh placed where a dead one was cannot pick up its
  // GPU copy.
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  GLuint instanceBuffer_ = 0;
  GLuint skyVao_ = 0;
  GLuint blank_ = 0;
  glm::ivec2 viewport_{0};
  long long frame_ = 0;
  BackendUploads uploads_;
};

}  // namespace

// Returns null with the reasons in error when a shader fails; the half-built backend then frees
// what it had made.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string& error) {
  auto backend = std::make_unique<GlBackend>();
  if (!backend->Init(error)) return nullptr;
  return backend;
}

}  // namespace engine
