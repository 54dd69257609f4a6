#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlApi.h"
#include "platform/GlShaders.h"

namespace engine {
class Camera;
class Canvas;
class Component;
class GameObject;
class ParticleSystem;
class Text;
class Transform;
struct RenderTexture;
struct Texture;
}  // namespace engine

namespace platform {

class TextRasterizer;

// A rectangle of target pixels (origin lower-left) and the scale from content units into it.
struct Viewport {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float scale = 1.0f;
};

// The largest rectangle with the aspect of `content`, centred in `target`: the rest are bars.
Viewport Letterbox(glm::vec2 target, glm::vec2 content);
// A window pixel (origin top-left, as touches are reported) in canvas reference pixels
// (origin lower-left), through the same letterbox the interface is drawn with.
glm::vec2 WindowToCanvas(glm::vec2 windowPixel, glm::vec2 windowSize, glm::vec2 reference);

// An offscreen colour + depth target (RGBA8).
class GlFramebuffer {
 public:
  GlFramebuffer() = default;
  ~GlFramebuffer();
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;

  // Makes (or remakes) the target at that size; false if the driver refuses it.
  bool Resize(glm::ivec2 size);
  GLuint id() const { return framebuffer_; }
  glm::ivec2 size() const { return size_; }

 private:
  void Release();
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  glm::ivec2 size_{0};
};

// What the last frame drew, for tests and the benchmark.
struct RenderStats {
  int cameras = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;
  int particles = 0;
  int images = 0;
  int texts = 0;
};

// Draws the engine's scene with OpenGL 3.3 core: cameras (into their render textures first,
// then into the window), the sky, flat-shaded meshes with fog and the curved-world bend,
// particles, then every canvas letterboxed on top.
//
// Conventions: a camera looks along its +z with y up and x to the right of the picture, as the
// track is laid out (lane -5 on the left). View space keeps those axes, so it is left-handed;
// the projection is glm's left-handed one, and faces wound clockwise on screen are the front.
// The curved world bends in view space: with dx = max(0, z + biasX) and dy = max(0, z + biasY),
// a vertex moves by (bendX * dx^2, bendY * dy^2); culling widens each box by the same amount.
class GlRenderer {
 public:
  // Needs a current context with the entry points loaded (see gl::Load). Null, with the
  // reason, when a shader does not build.
  static std::unique_ptr<GlRenderer> Create(std::string* reason);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws a frame into `framebuffer` (0: the window's back buffer) of that size in pixels.
  void Render(GLuint framebuffer, glm::ivec2 size);

  // Labels are drawn through this, when set; `language` picks the interface language.
  void SetText(TextRasterizer* text, std::function<int()> language);
  // Window cameras draw into the largest rectangle of this aspect: the game is portrait.
  void SetDesignSize(glm::vec2 size) { designSize_ = size; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct MeshRange {
    GLint first = 0;
    GLsizei count = 0;
  };
  struct MeshItem {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec3 patternScale;
    MeshRange range;
    int pattern;
    unsigned layerBit;
  };
  struct ParticleItem {
    glm::vec3 position;
    glm::vec4 color;
    float progress;  // 0..1 through the burst
    unsigned layerBit;
    int seed;
  };
  struct CameraItem {
    const engine::Camera* camera;
    glm::mat4 world;
    int order;  // place in the walk, so equal depths keep the scene's order
  };
  struct CanvasItem {
    const engine::Canvas* canvas;
    int order;
  };
  struct ParticleClock {
    double startedAt;
    std::uint64_t seenInFrame;
  };
  struct DrawItem {
    const MeshItem* item;
    glm::mat4 modelView;
    float depth;
    bool mirrored;  // the model turns the faces inside out
  };
  // What the mesh shader reads per instance (attributes 3 to 12).
  struct MeshInstance {
    glm::mat4 modelView;
    glm::mat3 normalToWorld;
    glm::vec3 patternScale;
    glm::vec4 color;
    float pattern;
  };
  struct CameraView {
    glm::mat4 view;
    glm::mat4 projection;
    glm::vec4 bend;  // bendX, bendY, biasX, biasY; zero when the world is flat
    float tanHalfX;
    float tanHalfY;
    float nearClip;
    float farClip;
  };
  struct TextureEntry {
    std::weak_ptr<const engine::Texture> owner;
    GLuint id = 0;
  };
  // The texture a label draws from: its own, rewritten in place when its text changes.
  struct LabelTexture {
    std::shared_ptr<const engine::Texture> picture;  // what the texture holds now
    GLuint id = 0;
    glm::ivec2 size{0};
    std::uint64_t seenInFrame = 0;
  };
  struct TargetEntry {
    std::weak_ptr<engine::RenderTexture> owner;
    std::unique_ptr<GlFramebuffer> framebuffer;
  };
  enum class Kind { Other, Mesh, Camera, Light, Particles, Canvas };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  GlRenderer() = default;
  bool Init(std::string* reason);
  void DrawEveryMeshOnce();
  void Collect();
  void Visit(const engine::Transform& node, const glm::mat4& parentWorld);
  Kind KindOf(const engine::Component& component);
  MeshRange MeshFor(std::string_view name);
  int PatternFor(std::string_view outline);
  float ParticleProgress(const engine::ParticleSystem& system);

  void DrawCamera(const CameraItem& camera, const Viewport& viewport);
  CameraView MakeView(const CameraItem& camera, float aspect) const;
  bool Visible(const CameraView& view, const glm::mat4& modelView) const;
  void DrawSky(const CameraView& view);
  void DrawMeshes(const CameraView& view, unsigned cullingMask);
  void DrawInstances(const std::vector<DrawItem>& items, size_t firstInstance);
  void DrawParticles(const CameraView& view, unsigned cullingMask);
  void DrawCanvas(const engine::Canvas& canvas, glm::ivec2 size);
  void DrawInterface(const engine::GameObject& object, const Viewport& viewport, glm::ivec2 size);
  void SetInterfaceClip(glm::vec4 clip);
  void DrawQuad(glm::vec4 rect, glm::vec4 uv, glm::vec4 color, GLuint texture, float radialFill,
                glm::vec2 radialCentre);
  GLuint TextureFor(const std::shared_ptr<const engine::Texture>& texture);
  GLuint LabelTextureFor(const engine::Text& label,
                         const std::shared_ptr<const engine::Texture>& picture);
  bool HasPixels(const engine::Texture& texture);
  GlFramebuffer* TargetFor(const std::shared_ptr<engine::RenderTexture>& texture);
  void SweepCaches();

  GlProgram meshProgram_, skyProgram_, particleProgram_, uiProgram_;
  GLuint meshVao_ = 0, meshVbo_ = 0, instanceVbo_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  // Window pixels (low x, low y, high x, high y) the interface may draw in: the canvas's
  // letterbox, narrowed inside a scrolling list.
  glm::vec4 interfaceClip_{0.0f};
  GLuint quadVao_ = 0, quadVbo_ = 0;
  GLuint emptyVao_ = 0;

  struct {
    GLint projection, curved, bend, toLight, lightColor, ambient, fog, fogColor, fogRange;
  } meshUniforms_{};
  struct {
    GLint inverseViewProjection, zenith, horizon, turn;
  } skyUniforms_{};
  struct {
    GLint projection, curved, bend, fog, fogColor, fogRange;
  } particleUniforms_{};
  struct {
    GLint rect, uv, targetSize, texture, textured, color, radialFill, radialCentre;
  } uiUniforms_{};

  std::unordered_map<std::string, MeshRange, NameHash, std::equal_to<>> meshes_;
  std::unordered_set<std::string, NameHash, std::equal_to<>> warned_;
  std::unordered_map<std::type_index, Kind> kinds_;
  std::unordered_map<const engine::Texture*, TextureEntry> textures_;
  // By label; a label's address is never followed, only compared.
  std::unordered_map<const engine::Text*, LabelTexture> labelTextures_;
  std::unordered_map<const engine::RenderTexture*, TargetEntry> targets_;
  std::unordered_map<int, ParticleClock> particleClocks_;  // by instance id

  // Per-frame lists, kept between frames so drawing allocates nothing once warm.
  std::vector<MeshItem> meshItems_;
  std::vector<ParticleItem> particleItems_;
  std::vector<CameraItem> cameras_;
  std::vector<CanvasItem> canvases_;
  std::vector<DrawItem> opaque_, transparent_;
  std::vector<MeshInstance> instances_;
  std::vector<float> particleVertices_;

  glm::vec3 toLight_{0.0f};
  glm::vec3 lightColor_{0.0f};
  bool foundLight_ = false;

  TextRasterizer* text_ = nullptr;
  std::function<int()> language_;
  glm::vec2 designSize_{540.0f, 960.0f};
  RenderStats stats_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
