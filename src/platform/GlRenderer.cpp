/*
 * Draws the engine's scene and its interface with OpenGL. Create compiles the shader programs,
 * puts the meshes in one vertex buffer and draws each once; Render then does a frame. It walks the
 * transforms into flat lists of meshes, cameras, particle bursts and canvases, draws the cameras
 * that have a texture and reads their pixels back, then the screen's cameras, then the canvases on
 * top. The lists hold raw pointers into the scene, so they serve only the frame that collected
 * them. A frame counter ages the particle clocks and label textures. The GL functions must be
 * loaded and the context current throughout, destruction included.
 */
#include "platform/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "platform/Meshes.h"
#include "platform/TextRasterizer.h"

namespace platform {
namespace {

// Without a Light in the scene: a sun behind and above the runner's shoulder, so the faces
// coming down the track and the tops are lit and the sides read apart.
constexpr glm::vec3 kDefaultSunDirection{0.35f, -0.8f, 0.5f};
// Used together with the direction above, and only when Collect found no enabled light.
constexpr glm::vec3 kDefaultSunColor{1.0f, 0.97f, 0.9f};
// Colour of a burst whose object has no MeshRenderer to take one from.
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr int kParticlesPerBurst = 12;
constexpr int kFloatsPerParticleVertex = 9;  // view position, colour, corner
// Locations 0 to 2 are per vertex; 3 to 12 are per instance: four columns of modelView (3-6),
// three of the normal matrix (7-9), then pattern scale, colour and pattern. DrawInstances uses the
// same numbers as literals, so both places must change together.
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kLastInstanceAttribute = 12;
constexpr std::uint64_t kSweepFrames = 30;
constexpr std::uint64_t kLabelTextureFrames = kSweepFrames;

// Scale applies first, then rotation, then translation, so a node's scale does not move its own
// position.
glm::mat4 LocalMatrix(const engine::Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation);
  return glm::scale(m, t.localScale);
}

// The lengths of the first three columns are the scale along each axis; a mirroring sign is lost,
// which is why DrawMeshes looks at the determinant instead.
glm::vec3 ColumnLengths(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// A small fixed scatter, the same for every burst, so replays match.
glm::vec3 BurstDirection(int seed, int i) {
  // The factor at the end turns degrees into radians. With seed 0, particle 1 heads 37 degrees
  // round with up = 0.3 + 0.7 * 0.53 = 0.671 before normalizing.
  const float a = static_cast<float>((seed * 7 + i * 37) % 360) * 0.0174533f;
  const float up = 0.3f + 0.7f * static_cast<float>((i * 53 + seed * 13) % 100) / 100.0f;
  return glm::normalize(glm::vec3(std::cos(a), up, std::sin(a)));
}

// Sideways or vertical shift of a point at view depth z: nothing up to z = -bias, then growing
// with the square. With bend 0.001 and bias -10, a point at z 30 moves 0.001 * 20 * 20 = 0.4.
float BendAt(float bend, float bias, float z) {
  const float d = std::max(0.0f, z + bias);
  return bend * d * d;
}

}  // namespace

// Finds the largest centred rectangle with the content's proportions that fits the target. A
// 1080x1920 design in a 1920x1080 window gets scale min(1.78, 0.5625) = 0.5625, so it is
// 607.5x1080 and starts at x = 656.25.
Viewport Letterbox(glm::vec2 target, glm::vec2 content) {
  // Content without an area would divide by zero below; it gets the whole target at scale 1.
  if (content.x <= 0.0f || content.y <= 0.0f) return {0.0f, 0.0f, target.x, target.y, 1.0f};
  const float scale = std::min(target.x / content.x, target.y / content.y);
  const glm::vec2 size = content * scale;
  return {0.5f * (target.x - size.x), 0.5f * (target.y - size.y), size.x, size.y, scale};
}

glm::vec2 WindowToCanvas(glm::vec2 windowPixel, glm::vec2 windowSize, glm::vec2 reference) {
  return engine::WindowToCanvas(windowPixel, windowSize, reference);
}

// --- GlFramebuffer ---------------------------------------------------------------------

GlFramebuffer::~GlFramebuffer() {
  Release();
}

void GlFramebuffer::Release() {
  if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
  if (color_) gl::DeleteRenderbuffers(1, &color_);
  if (depth_) gl::DeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Release harmless and tell Resize that there is nothing to reuse.
  framebuffer_ = color_ = depth_ = 0;
  size_ = glm::ivec2(0);
}

bool GlFramebuffer::Resize(glm::ivec2 size) {
  // Render comes through here every frame for each camera texture, so an unchanged size must not
  // rebuild anything.
  if (size == size_ && framebuffer_) return true;
  Release();
  // The old buffers are already gone at this point, so a size without area leaves the object
  // empty.
  if (size.x <= 0 || size.y <= 0) return false;
  gl::GenFramebuffers(1, &framebuffer_);
  gl::GenRenderbuffers(1, &color_);
  gl::GenRenderbuffers(1, &depth_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Binding 0 again means the caller has to bind id() itself before drawing, as Render does.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Release();
    return false;
  }
  // Recorded only after success: a failed attempt leaves size zero and no framebuffer, so the next
  // call with the same size tries again.
  size_ = size;
  return true;
}

// --- set-up ------------------------------------------------------------------------------

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* reason) {
  // If Init fails halfway, the unique_ptr destroys the renderer, and the destructor deletes the
  // buffers and arrays whose names are not zero.
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  if (!renderer->Init(reason)) return nullptr;
  return renderer;
}

GlRenderer::~GlRenderer() {
  for (auto& [pointer, entry] : textures_) gl::DeleteTextures(1, &entry.id);
  for (auto& [label, entry] : labelTextures_) gl::DeleteTextures(1, &entry.id);
  // Destroys the GlFramebuffer objects, whose destructors make GL calls of their own.
  targets_.clear();
  for (GLuint* buffer : {&meshVbo_, &instanceVbo_, &particleVbo_, &quadVbo_}) {
    if (*buffer) gl::DeleteBuffers(1, buffer);
  }
  for (GLuint* array : {&meshVao_, &particleVao_, &quadVao_, &emptyVao_}) {
    if (*array) gl::DeleteVertexArrays(1, array);
  }
}

// Builds everything that lasts as long as the renderer. Returns false at the first program that
// does not build, or at the end if OpenGL has recorded an error; Create then hands back null.
bool GlRenderer::Init(std::string* reason) {
  using namespace shaders;
  if (!meshProgram_.Build("mesh", kMeshVertex, kMeshFragment, reason) ||
      !skyProgram_.Build("sky", kSkyVertex, kSkyFragment, reason) ||
      !particleProgram_.Build("particle", kParticleVertex, kParticleFragment, reason) ||
      !uiProgram_.Build("interface", kUiVertex, kUiFragment, reason)) {
    return false;
  }
  const GlProgram& m = meshProgram_;
  // These lists are positional: the order has to follow the fields of each uniform struct, or
  // values end up in the wrong uniform without any error. The same holds for the sky, particle and
  // interface lists below.
  meshUniforms_ = {m.Uniform("uProjection"), m.Uniform("uCurved"),     m.Uniform("uBend"),
                   m.Uniform("uToLight"),    m.Uniform("uLightColor"), m.Uniform("uAmbient"),
                   m.Uniform("uFog"),        m.Uniform("uFogColor"),   m.Uniform("uFogRange")};
  const GlProgram& s = skyProgram_;
  skyUniforms_ = {s.Uniform("uInverseViewProjection"), s.Uniform("uZenith"), s.Uniform("uHorizon"),
                  s.Uniform("uTurn")};
  const GlProgram& p = particleProgram_;
  particleUniforms_ = {p.Uniform("uProjection"), p.Uniform("uCurved"),   p.Uniform("uBend"),
                       p.Uniform("uFog"),        p.Uniform("uFogColor"), p.Uniform("uFogRange")};
  const GlProgram& u = uiProgram_;
  uiUniforms_ = {u.Uniform("uRect"),       u.Uniform("uUv"),          u.Uniform("uTargetSize"),
                 u.Uniform("uTexture"),    u.Uniform("uTextured"),    u.Uniform("uColor"),
                 u.Uniform("uRadialFill"), u.Uniform("uRadialCentre")};

  // Every mesh in one buffer, uploaded once.
  std::vector<MeshVertex> vertices;
  for (std::string_view name : MeshNames()) {
    // A mesh is known from here on by where its vertices start. If the first has 36 vertices, its
    // range is {0, 36} and the next begins at 36. BuildMesh appends, so the difference in size is
    // the vertex count.
    const auto first = static_cast<GLint>(vertices.size());
    BuildMesh(name, vertices);
    meshes_.emplace(std::string(name),
                    MeshRange{first, static_cast<GLsizei>(vertices.size()) - first});
  }
  gl::GenVertexArrays(1, &meshVao_);
  gl::GenBuffers(1, &meshVbo_);
  gl::BindVertexArray(meshVao_);
  // VertexAttribPointer stores whichever buffer is bound at the time of the call, so meshVbo_ must
  // stay bound until the three vertex attributes are set.
  gl::BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, shade)));
  // The per-instance attributes read from instanceVbo_, pointed at each run as it is drawn.
  gl::GenBuffers(1, &instanceVbo_);
  // A divisor of 1 moves these attributes on once per instance instead of once per vertex. They
  // are enabled here without a source, so drawing with meshVao_ needs DrawInstances to point them
  // first.
  for (GLuint location = kFirstInstanceAttribute; location <= kLastInstanceAttribute; ++location) {
    gl::EnableVertexAttribArray(location);
    gl::VertexAttribDivisor(location, 1);
  }

  gl::GenVertexArrays(1, &particleVao_);
  gl::GenBuffers(1, &particleVbo_);
  // Has to be bound before the attribute calls below, which would otherwise overwrite the layout
  // of meshVao_.
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Nine floats make 36 bytes: position at byte 0, colour at 12, corner at 28. DrawParticles
  // writes its floats in this same order.
  constexpr GLsizei particleStride = kFloatsPerParticleVertex * sizeof(float);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, particleStride, nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<const void*>(7 * sizeof(float)));

  // Two triangles covering the square from 0 to 1. DrawQuad passes the actual rectangle as a
  // uniform, so this buffer never has to be rewritten.
  static constexpr float kQuad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  gl::GenVertexArrays(1, &quadVao_);
  gl::GenBuffers(1, &quadVbo_);
  gl::BindVertexArray(quadVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  // The core profile refuses to draw without a vertex array bound, even when no attributes are
  // read; DrawSky binds this one.
  gl::GenVertexArrays(1, &emptyVao_);
  // Needs the mesh program, the vertex layout and instanceVbo_ ready, and stands before the error
  // check so that a failure in these draws is reported too.
  DrawEveryMeshOnce();
  gl::BindVertexArray(0);
  // Rows are read and written without padding, matching the width * height * 4 bytes that
  // HasPixels and the read-back in Render count on.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL keeps an error until it is asked for, so this one call covers all the set-up above.
  if (const GLenum error = gl::GetError(); error != GL_NO_ERROR) {
    if (reason) *reason = "OpenGL error " + std::to_string(error) + " while setting up";
    return false;
  }
  return true;
}

// The driver does work the first time it draws a mesh: done while loading, it no longer
// lands on the frame where a segment brings one into view. The picture is cleared by the
// first frame.
void GlRenderer::DrawEveryMeshOnce() {
  // DrawInstances takes only the range from a mesh item, so the other fields can keep their
  // defaults. The list is complete before pointers into it are taken, since growing it would move
  // the items.
  std::vector<MeshItem> meshes;
  meshes.reserve(meshes_.size());
  for (const auto& [name, range] : meshes_) {
    MeshItem& mesh = meshes.emplace_back();
    mesh.range = range;
  }
  // A tenth-size copy in front of the identity projection used below lies inside the clip volume
  // of -1 to 1, so the meshes get past clipping instead of being thrown away early.
  const glm::mat4 inView =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -0.5f)), glm::vec3(0.1f));
  std::vector<DrawItem> draws;
  draws.reserve(meshes.size());
  for (const MeshItem& mesh : meshes) draws.push_back({&mesh, inView, 0.0f, false});
  instances_.assign(meshes.size(), MeshInstance{inView, glm::mat3(1.0f), glm::vec3(1.0f),
                                                glm::vec4(1.0f), 0.0f});

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::UseProgram(meshProgram_.id());
  const glm::mat4 identity(1.0f);
  gl::UniformMatrix4fv(meshUniforms_.projection, 1, GL_FALSE, glm::value_ptr(identity));
  gl::Uniform1i(meshUniforms_.curved, 0);
  gl::Uniform1i(meshUniforms_.fog, 0);
  gl::BindVertexArray(meshVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);
  DrawInstances(draws, 0);
  // Waits until the driver has really done the work; without it the cost could still land in a
  // later frame.
  gl::Finish();
  instances_.clear();
  // DrawInstances has counted these draws, which are not part of any frame.
  stats_ = {};
}

void GlRenderer::SetText(TextRasterizer* text, std::function<int()> language) {
  // The renderer keeps a plain pointer and does not own it, so the rasterizer must outlive its use
  // here. With null, labels are skipped. The language function is asked again for each drawn label
  // that sets no language of its own.
  text_ = text;
  language_ = std::move(language);
}

// --- the scene walk ------------------------------------------------------------------------

GlRenderer::Kind GlRenderer::KindOf(const engine::Component& component) {
  // The casts run once per concrete class and the answer is cached under its type, as the walk
  // asks for each enabled component in every frame. A subclass counts as its base's kind, and the
  // order of the tests decides if a class should match two.
  const std::type_index type(typeid(component));
  if (const auto it = kinds_.find(type); it != kinds_.end()) return it->second;
  Kind kind = Kind::Other;
  if (dynamic_cast<const engine::MeshRenderer*>(&component)) {
    kind = Kind::Mesh;
  } else if (dynamic_cast<const engine::Camera*>(&component)) {
    kind = Kind::Camera;
  } else if (dynamic_cast<const engine::Light*>(&component)) {
    kind = Kind::Light;
  } else if (dynamic_cast<const engine::ParticleSystem*>(&component)) {
    kind = Kind::Particles;
  } else if (dynamic_cast<const engine::Canvas*>(&component)) {
    kind = Kind::Canvas;
  }
  kinds_.emplace(type, kind);
  return kind;
}

GlRenderer::MeshRange GlRenderer::MeshFor(std::string_view name) {
  // An unknown name is stored with the box's range, so those objects even share an instanced draw
  // with real boxes. "box" must be one of MeshNames, because the fallback uses its entry directly.
  if (const auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  engine::Log::Warning("renderer: no mesh called \"", name, "\"; drawing a box");
  const MeshRange box = meshes_.find(std::string_view("box"))->second;
  meshes_.emplace(std::string(name), box);  // warned once, then found directly
  return box;
}

int GlRenderer::PatternFor(std::string_view outline) {
  // An empty name means no outline and is not worth a warning. An unknown one is logged once, then
  // keeps whatever pattern PatternNamed returned for it.
  if (outline.empty()) return 0;
  bool known = false;
  const Pattern pattern = PatternNamed(outline, &known);
  if (!known && warned_.find(outline) == warned_.end()) {
    warned_.emplace(outline);
    engine::Log::Warning("renderer: no outline style called \"", outline, "\"");
  }
  return static_cast<int>(pattern);
}

float GlRenderer::ParticleProgress(const engine::ParticleSystem& system) {
  // The engine keeps the start private; the first frame we see it playing stands in for it.
  const double now = engine::Engine::Get().time.gameTime;
  // Only a system without a clock gets the current time; for one already running, try_emplace
  // leaves the start alone.
  auto [it, added] = particleClocks_.try_emplace(system.GetInstanceID(), ParticleClock{now, 0});
  // The mark by which Collect tells running systems from those that stopped.
  it->second.seenInFrame = frame_;
  // Keeps a zero or negative duration from dividing by zero.
  const float duration = std::max(system.duration, 1e-3f);
  float age = static_cast<float>(now - it->second.startedAt);
  // With a duration of 2 and an age of 5, a looping system is at fmod(5, 2) / 2 = 0.5, while one
  // that does not loop stays at 1, where DrawParticles gives it no opacity.
  if (system.loop) age = std::fmod(age, duration);
  return std::clamp(age / duration, 0.0f, 1.0f);
}

// Walks the tree depth first, handing down the world matrix and adding one entry per drawable
// component to the frame's lists. An inactive or dying object ends the walk for its whole subtree.
void GlRenderer::Visit(const engine::Transform& node, const glm::mat4& parentWorld) {
  const engine::GameObject& object = node.gameObject();
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  const glm::mat4 world = parentWorld * LocalMatrix(node);
  bool isCanvas = false;
  for (const auto& component : object.components()) {
    if (!component->enabled() || component->destroyRequested()) continue;
    switch (KindOf(*component)) {
      case Kind::Mesh: {
        const auto& mesh = static_cast<const engine::MeshRenderer&>(*component);
        // The unit mesh is sized first and then moved, so the offset is in the object's own units
        // and not multiplied by the size. Children receive world, not this matrix, and are
        // untouched by either.
        const glm::mat4 model = glm::scale(glm::translate(world, mesh.offset), mesh.size);
        // A material's colour wins over the component's. The third value is the mesh's full extent
        // in the world: size 2 under a world scale of 3 gives 6.
        meshItems_.push_back({model, mesh.material ? mesh.material->color : mesh.color,
                              mesh.size * ColumnLengths(world), MeshFor(mesh.mesh),
                              PatternFor(mesh.outline), engine::Layers::Mask(object.layer())});
        break;
      }
      case Kind::Camera:
        // The index records the walk order, which breaks ties when Render sorts.
        cameras_.push_back({static_cast<const engine::Camera*>(component.get()), world,
                            static_cast<int>(cameras_.size())});
        break;
      case Kind::Light:
        // The first enabled light met in the walk is the one used; later ones are ignored.
        if (!foundLight_) {
          const auto& light = static_cast<const engine::Light&>(*component);
          foundLight_ = true;
          // A light shines along its own forward z axis, and shading wants the opposite direction.
          // The w of 0 keeps the object's position out of it.
          toLight_ = -glm::normalize(glm::vec3(world * glm::vec4(0, 0, 1, 0)));
          lightColor_ = light.color * light.intensity;
        }
        break;
      case Kind::Particles: {
        const auto& system = static_cast<const engine::ParticleSystem&>(*component);
        if (!system.isPlaying()) break;
        const auto* tint = object.GetComponent<engine::MeshRenderer>();
        // The instance id serves as the seed, so a burst keeps its scatter from frame to frame
        // while two systems can differ.
        particleItems_.push_back({glm::vec3(world[3]), tint ? tint->color : kGold,
                                  ParticleProgress(system), engine::Layers::Mask(object.layer()),
                                  system.GetInstanceID()});
        break;
      }
      case Kind::Canvas:
        canvases_.push_back({static_cast<const engine::Canvas*>(component.get()),
                             static_cast<int>(canvases_.size())});
        // Noted rather than returning at once, so that the object's remaining components are still
        // collected.
        isCanvas = true;
        break;
      case Kind::Other:
        break;
    }
  }
  // An interface is drawn by its canvas, after the cameras.
  if (isCanvas) return;
  for (const engine::Transform* child : node.children()) Visit(*child, world);
}

void GlRenderer::Collect() {
  // The lists are members that are refilled, and must be emptied first or the last frame's
  // pointers would be drawn again.
  meshItems_.clear();
  particleItems_.clear();
  cameras_.clear();
  canvases_.clear();
  foundLight_ = false;
  for (const engine::Transform* root : engine::Engine::Get().rootTransforms()) {
    Visit(*root, glm::mat4(1.0f));
  }
  // A system not playing this frame starts afresh when it plays again.
  std::erase_if(particleClocks_,
                [this](const auto& entry) { return entry.second.seenInFrame != frame_; });
  if (!foundLight_) {
    toLight_ = -glm::normalize(kDefaultSunDirection);
    lightColor_ = kDefaultSunColor;
  }
}

// --- a frame ----------------------------------------------------------------------------------

void GlRenderer::Render(GLuint framebuffer, glm::ivec2 size) {
  // Must advance before Collect: the particle clocks are stamped with this number and dropped when
  // their stamp is not the current one.
  ++frame_;
  stats_ = {};
  Collect();
  // std::sort with the walk order as the last key: stable, without stable_sort's buffer.
  std::sort(cameras_.begin(), cameras_.end(), [](const CameraItem& a, const CameraItem& b) {
    // Cameras with a texture come first, then lower depth before higher. Screen cameras with
    // depths 1, 0, 1 are drawn as the second, the first, the third.
    const bool aTexture = a.camera->targetTexture != nullptr;
    const bool bTexture = b.camera->targetTexture != nullptr;
    if (aTexture != bTexture) return aTexture;
    if (a.camera->depth != b.camera->depth) return a.camera->depth < b.camera->depth;
    return a.order < b.order;
  });

  // Depth test, culling and winding are what the camera passes start from; passes that change them
  // put them back.
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);

  for (const CameraItem& camera : cameras_) {
    const auto& texture = camera.camera->targetTexture;
    if (!texture) continue;
    GlFramebuffer* target = TargetFor(texture);
    // Without a usable framebuffer the camera is skipped, and the texture keeps its old pixels and
    // frame count.
    if (!target) continue;
    gl::BindFramebuffer(GL_FRAMEBUFFER, target->id());
    // A texture is filled edge to edge; the letterbox is for the screen alone.
    const Viewport whole{0.0f, 0.0f, static_cast<float>(texture->width),
                         static_cast<float>(texture->height), 1.0f};
    DrawCamera(camera, whole);
    // ReadPixels writes straight into this memory, so it must be big enough first: 64x32 needs
    // 8192 bytes. The cast comes before the multiplication so that it is done in size_t.
    texture->pixels.resize(static_cast<size_t>(texture->width) * texture->height * 4);
    // This waits for the drawing to finish, and has to happen while the target is still bound.
    // OpenGL delivers the bottom row first.
    gl::ReadPixels(0, 0, texture->width, texture->height, GL_RGBA, GL_UNSIGNED_BYTE,
                   texture->pixels.data());
    ++texture->framesDrawn;
  }

  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Clearing obeys both the scissor and the depth mask. A texture camera leaves its scissor on,
  // which would confine the clear and leave old pixels in the bars beside the game.
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, size.x, size.y);
  gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Viewport game = Letterbox(glm::vec2(size), designSize_);
  for (const CameraItem& camera : cameras_) {
    if (!camera.camera->targetTexture) DrawCamera(camera, game);
  }

  std::sort(canvases_.begin(), canvases_.end(), [](const CanvasItem& a, const CanvasItem& b) {
    // Higher sorting orders are drawn later and so end up on top; equal ones keep the walk order.
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    }
    return a.order < b.order;
  });
  for (const CanvasItem& item : canvases_) DrawCanvas(*item.canvas, size);
  // DrawCanvas leaves the scissor on, and drawing done after Render should not be cut by it.
  gl::Disable(GL_SCISSOR_TEST);
  gl::BindVertexArray(0);
  if (frame_ % kSweepFrames == 0) SweepCaches();
}

GlRenderer::CameraView GlRenderer::MakeView(const CameraItem& camera, float aspect) const {
  const engine::Camera& c = *camera.camera;
  glm::mat4 pose = camera.world;
  // Takes the scale out of the camera's axes, keeping its rotation and position. Otherwise a
  // scaled parent would stretch or shrink all that the camera sees.
  for (int i = 0; i < 3; ++i) pose[i] = glm::vec4(glm::normalize(glm::vec3(pose[i])), 0.0f);
  CameraView view;
  view.view = glm::inverse(pose);
  // The limits on the angle here and on the clip planes below keep the projection from
  // degenerating: near is at least 0.001, and far lies at least about 0.001 beyond it.
  const float fov = glm::radians(std::clamp(c.fieldOfView, 1.0f, 179.0f));
  view.nearClip = std::max(c.nearClipPlane, 1e-3f);
  view.farClip = std::max(c.farClipPlane, view.nearClip + 1e-3f);
  // Left-handed, so visible points have positive view z, with depth running from -1 to 1 as OpenGL
  // expects by default.
  view.projection = glm::perspectiveLH_NO(fov, aspect, view.nearClip, view.farClip);
  // Half the height of the view at distance 1, and with the aspect half the width: 90 degrees at
  // 16:9 gives 1 and 1.78. Visible builds its side planes from these.
  view.tanHalfY = std::tan(0.5f * fov);
  view.tanHalfX = view.tanHalfY * aspect;
  const engine::RenderSettings& settings = engine::Engine::Get().render;
  // x and y hold the bends, z and w the matching biases. All zeros also tells the draw calls that
  // the world is not curved.
  view.bend = settings.curvedWorld
                  ? glm::vec4(settings.bendX, settings.bendY, settings.biasX, settings.biasY)
                  : glm::vec4(0.0f);
  return view;
}

bool GlRenderer::Visible(const CameraView& view, const glm::mat4& modelView) const {
  // The unit cube's box in view space, widened by how far the bend can move it.
  const glm::vec3 centre(modelView[3]);
  // Adding the absolute axes gives the upright box around a turned cube. A cube of side 2 turned
  // 45 degrees about y has half extents 1.41, 1 and 1.41.
  const glm::vec3 half =
      0.5f * (glm::abs(glm::vec3(modelView[0])) + glm::abs(glm::vec3(modelView[1])) +
              glm::abs(glm::vec3(modelView[2])));
  glm::vec3 low = centre - half, high = centre + half;
  if (high.z < view.nearClip || low.z > view.farClip) return false;
  if (view.bend.x != 0.0f || view.bend.y != 0.0f) {
    // The shift only grows or only shrinks with depth, so its values at the near and far ends
    // enclose those between; min and max cover either sign of bend.
    const float x0 = BendAt(view.bend.x, view.bend.z, low.z);
    const float x1 = BendAt(view.bend.x, view.bend.z, high.z);
    const float y0 = BendAt(view.bend.y, view.bend.w, low.z);
    const float y1 = BendAt(view.bend.y, view.bend.w, high.z);
    low.x += std::min(x0, x1);
    high.x += std::max(x0, x1);
    low.y += std::min(y0, y1);
    high.y += std::max(y0, y1);
  }
  // Each side plane passes through the eye; the box is out when its nearest corner is.
  if (low.x - view.tanHalfX * high.z > 0.0f) return false;
  // The view is widest at the box's far side, so that depth is the one used. With tanHalfX 1 and
  // high.z 10 the planes stand at x = -10 and 10, and a box from 11 to 13 is out. The test may
  // keep a box that is just outside, but does not drop one that reaches into view.
  if (-high.x - view.tanHalfX * high.z > 0.0f) return false;
  if (low.y - view.tanHalfY * high.z > 0.0f) return false;
  if (-high.y - view.tanHalfY * high.z > 0.0f) return false;
  return true;
}

void GlRenderer::DrawCamera(const CameraItem& camera, const Viewport& viewport) {
  ++stats_.cameras;
  const auto x = static_cast<GLint>(std::lround(viewport.x));
  const auto y = static_cast<GLint>(std::lround(viewport.y));
  const auto w = static_cast<GLsizei>(std::lround(viewport.width));
  const auto h = static_cast<GLsizei>(std::lround(viewport.height));
  // Also protects the aspect ratio below from a division by zero.
  if (w <= 0 || h <= 0) return;
  gl::Viewport(x, y, w, h);
  // The viewport does not limit a clear, so the scissor keeps this camera's clear inside its own
  // rectangle.
  gl::Scissor(x, y, w, h);
  gl::Enable(GL_SCISSOR_TEST);
  // With depth writes off, the depth clear below would do nothing.
  gl::DepthMask(GL_TRUE);
  const CameraView view = MakeView(camera, static_cast<float>(w) / static_cast<float>(h));
  const engine::Camera& c = *camera.camera;
  const auto& sky = engine::Engine::Get().render.skybox;
  if (c.clearWithSky && sky) {
    // The sky paints over the colours anyway, so just the depth is cleared.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    DrawSky(view);
  } else {
    gl::ClearColor(c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b,
                   c.backgroundColor.a);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Particles come second because they blend over the meshes and are hidden by the depth that
  // opaque ones have written.
  DrawMeshes(view, c.cullingMask);
  DrawParticles(view, c.cullingMask);
}

void GlRenderer::DrawSky(const CameraView& view) {
  const engine::Material& sky = *engine::Engine::Get().render.skybox;
  // Without the camera's position the sky turns with the view but never comes closer.
  const glm::mat4 turnOnly = glm::mat4(glm::mat3(view.view));
  const glm::mat4 inverse = glm::inverse(view.projection * turnOnly);
  const glm::vec3 zenith(sky.color);
  // The horizon is the sky's colour taken 60 percent of the way to white: a channel of 0.2 becomes
  // 0.68.
  const glm::vec3 horizon = glm::mix(zenith, glm::vec3(1.0f), 0.6f);
  // The sky neither tests nor writes depth, so whatever is drawn afterwards covers it.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_FALSE);
  gl::UseProgram(skyProgram_.id());
  gl::UniformMatrix4fv(skyUniforms_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  gl::Uniform3f(skyUniforms_.zenith, zenith.r, zenith.g, zenith.b);
  gl::Uniform3f(skyUniforms_.horizon, horizon.r, horizon.g, horizon.b);
  gl::Uniform1f(skyUniforms_.turn, glm::radians(sky.GetFloat("_Rotation")));
  gl::BindVertexArray(emptyVao_);
  // A single triangle with no vertex data behind it, hence the empty vertex array.
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_DEPTH_TEST);
  gl::Enable(GL_CULL_FACE);
}

void GlRenderer::DrawMeshes(const CameraView& view, unsigned cullingMask) {
  opaque_.clear();
  transparent_.clear();
  for (const MeshItem& item : meshItems_) {
    // Layers the camera does not show and fully transparent meshes drop out before any matrix
    // work, and are not counted as culled.
    if ((item.layerBit & cullingMask) == 0 || item.color.a <= 0.0f) continue;
    const glm::mat4 modelView = view.view * item.model;
    if (!Visible(view, modelView)) {
      ++stats_.meshesCulled;
      continue;
    }
    // A negative determinant means the mesh is mirrored, as with scale (-1, 1, 1), so its
    // triangles wind the other way. One near zero is a flattened mesh, whose matrix could not be
    // inverted for the normals below.
    const float determinant = glm::determinant(glm::mat3(item.model));
    if (std::abs(determinant) < 1e-12f) continue;  // flattened to nothing
    (item.color.a < 1.0f ? transparent_ : opaque_)
        .push_back({&item, modelView, modelView[3].z, determinant < 0.0f});
  }
  // Opaque meshes go in runs of the same mesh, one draw each, near first within a run to save
  // shading hidden pixels; see-through ones go far to near over the rest, whatever the mesh.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    // The first vertex stands for the mesh; sorting by it puts equal meshes side by side, which is
    // what lets DrawInstances join them.
    if (a.item->range.first != b.item->range.first) {
      return a.item->range.first < b.item->range.first;
    }
    // Reached only when the two differ, so this puts the unmirrored ones first and the winding
    // changes at most once per mesh.
    if (a.mirrored != b.mirrored) return b.mirrored;
    return a.depth < b.depth;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  instances_.clear();
  // Instance data goes in list order, opaque first, so the instance for transparent_[i] sits at
  // opaque_.size() + i. The sorting must be finished before this.
  for (const auto* list : {&opaque_, &transparent_}) {
    for (const DrawItem& d : *list) {
      // The inverse transpose keeps normals at right angles to a surface under uneven scale: a
      // scale of (2, 1, 1) becomes (0.5, 1, 1) for them.
      const glm::mat3 linear(d.item->model);
      instances_.push_back({d.modelView, glm::transpose(glm::inverse(linear)), d.item->patternScale,
                            d.item->color, static_cast<float>(d.item->pattern)});
    }
  }
  if (instances_.empty()) return;

  const engine::RenderSettings& settings = engine::Engine::Get().render;
  gl::UseProgram(meshProgram_.id());
  gl::UniformMatrix4fv(meshUniforms_.projection, 1, GL_FALSE, glm::value_ptr(view.projection));
  gl::Uniform1i(meshUniforms_.curved, view.bend != glm::vec4(0.0f) ? 1 : 0);
  gl::Uniform4f(meshUniforms_.bend, view.bend.x, view.bend.y, view.bend.z, view.bend.w);
  gl::Uniform3f(meshUniforms_.toLight, toLight_.x, toLight_.y, toLight_.z);
  gl::Uniform3f(meshUniforms_.lightColor, lightColor_.r, lightColor_.g, lightColor_.b);
  gl::Uniform3f(meshUniforms_.ambient, settings.ambientLight.r, settings.ambientLight.g,
                settings.ambientLight.b);
  gl::Uniform1i(meshUniforms_.fog, settings.fog ? 1 : 0);
  gl::Uniform3f(meshUniforms_.fogColor, settings.fogColor.r, settings.fogColor.g,
                settings.fogColor.b);
  gl::Uniform2f(meshUniforms_.fogRange, settings.fogStartDistance, settings.fogEndDistance);
  gl::BindVertexArray(meshVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // One upload serves both lists. Giving the buffer fresh storage lets the driver go on with an
  // earlier camera's draws instead of waiting for them.
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);

  gl::Disable(GL_BLEND);
  DrawInstances(opaque_, 0);
  if (!transparent_.empty()) {
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through meshes are still hidden by nearer opaque ones, but without depth writes they do
    // not cut holes in each other.
    gl::DepthMask(GL_FALSE);
    DrawInstances(transparent_, opaque_.size());
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
  }
  // The last run may have been mirrored and left the winding reversed.
  gl::FrontFace(GL_CW);
}

// Each run of neighbours with the same mesh and facing is one instanced draw; the instance
// data for items[0] starts at firstInstance in instanceVbo_, which is bound.
void GlRenderer::DrawInstances(const std::vector<DrawItem>& items, size_t firstInstance) {
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  bool mirrored = false;
  gl::FrontFace(GL_CW);
  for (size_t begin = 0; begin < items.size();) {
    const DrawItem& first = items[begin];
    size_t end = begin + 1;
    // One draw has one vertex range and one winding, so a run ends when either changes. The list
    // A, A, B becomes two draws, of two instances and one.
    while (end < items.size() && items[end].item->range.first == first.item->range.first &&
           items[end].mirrored == first.mirrored) {
      ++end;
    }
    if (first.mirrored != mirrored) {
      mirrored = first.mirrored;
      gl::FrontFace(mirrored ? GL_CCW : GL_CW);
    }
    // OpenGL 3.3 has no draw call that takes a first instance, so the attributes are pointed at
    // the run's own data instead. With a buffer bound, the pointer argument is a byte offset into
    // it.
    const size_t base = (firstInstance + begin) * sizeof(MeshInstance);
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint column = 0; column < 4; ++column) {
      // A matrix takes one attribute location per column, each a vec4 further into the instance.
      gl::VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, modelView) + column * sizeof(glm::vec4)));
    }
    for (GLuint column = 0; column < 3; ++column) {
      gl::VertexAttribPointer(
          7 + column, 3, GL_FLOAT, GL_FALSE, stride,
          at(offsetof(MeshInstance, normalToWorld) + column * sizeof(glm::vec3)));
    }
    gl::VertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(MeshInstance, patternScale)));
    gl::VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    gl::VertexAttribPointer(12, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, pattern)));
    gl::DrawArraysInstanced(GL_TRIANGLES, first.item->range.first, first.item->range.count,
                            static_cast<GLsizei>(end - begin));
    // Counts meshes, not draw calls.
    stats_.meshesDrawn += static_cast<int>(end - begin);
    begin = end;
  }
}

// Builds the bursts on the processor for each camera, as quads in view space. A particle's place
// follows from the seed, its index and the progress alone, so nothing is stored between frames.
void GlRenderer::DrawParticles(const CameraView& view, unsigned cullingMask) {
  particleVertices_.clear();
  for (const ParticleItem& item : particleItems_) {
    if ((item.layerBit & cullingMask) == 0) continue;
    const float t = item.progress;
    for (int i = 0; i < kParticlesPerBurst; ++i) {
      const glm::vec3 dir = BurstDirection(item.seed, i);
      // Particles start 0.4 from the centre and reach 2.8 at the end, while a drop that grows with
      // the square of time pulls them down by up to 1.5.
      const glm::vec3 world =
          item.position + dir * (0.4f + 2.4f * t) - glm::vec3(0, 1.5f * t * t, 0);
      const glm::vec3 centre(view.view * glm::vec4(world, 1.0f));
      if (centre.z < view.nearClip) continue;
      // The half width shrinks from 0.3 to 0.12 over the burst. Opacity falls slowly at first:
      // halfway through it is still 0.75 of the colour's own.
      const float r = 0.3f * (1.0f - 0.6f * t);
      const glm::vec4 color(glm::vec3(item.color), item.color.a * (1.0f - t * t));
      static constexpr float kCorners[6][2] = {{-1, -1}, {-1, 1}, {1, 1},
                                               {-1, -1}, {1, 1},  {1, -1}};
      for (const auto& corner : kCorners) {
        // The corner is added to x and y after the view transform, so the quad faces the camera
        // however that is turned.
        particleVertices_.insert(particleVertices_.end(),
                                 {centre.x + r * corner[0], centre.y + r * corner[1], centre.z,
                                  color.r, color.g, color.b, color.a, corner[0], corner[1]});
      }
    }
    // Counts bursts, not single particles, and includes those whose particles were all behind the
    // near plane.
    ++stats_.particles;
  }
  if (particleVertices_.empty()) return;
  const engine::RenderSettings& settings = engine::Engine::Get().render;
  gl::UseProgram(particleProgram_.id());
  gl::UniformMatrix4fv(particleUniforms_.projection, 1, GL_FALSE, glm::value_ptr(view.projection));
  gl::Uniform1i(particleUniforms_.curved, view.bend != glm::vec4(0.0f) ? 1 : 0);
  gl::Uniform4f(particleUniforms_.bend, view.bend.x, view.bend.y, view.bend.z, view.bend.w);
  gl::Uniform1i(particleUniforms_.fog, settings.fog ? 1 : 0);
  gl::Uniform3f(particleUniforms_.fogColor, settings.fogColor.r, settings.fogColor.g,
                settings.fogColor.b);
  gl::Uniform2f(particleUniforms_.fogRange, settings.fogStartDistance, settings.fogEndDistance);
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The quads are not sorted, so writing depth would let one blot out another behind it.
  gl::DepthMask(GL_FALSE);
  // One full burst is 12 * 6 = 72 vertices, or 648 floats.
  gl::DrawArrays(GL_TRIANGLES, 0,
                 static_cast<GLsizei>(particleVertices_.size() / kFloatsPerParticleVertex));
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_CULL_FACE);
}

// --- the interface ---------------------------------------------------------------------------

void GlRenderer::DrawCanvas(const engine::Canvas& canvas, glm::ivec2 size) {
  // Each canvas fits its own reference resolution into the target, which can give other bars than
  // the game's.
  const Viewport box = Letterbox(glm::vec2(size), canvas.referenceResolution);
  // The viewport is the whole target because the rectangles sent to the shader are in target
  // pixels; the clip is what keeps the interface inside its box.
  gl::Viewport(0, 0, size.x, size.y);
  SetInterfaceClip({box.x, box.y, box.x + box.width, box.y + box.height});
  gl::Enable(GL_SCISSOR_TEST);
  // Order alone decides what is on top here, so depth is out of play until the end of the canvas.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(uiProgram_.id());
  gl::Uniform2f(uiUniforms_.targetSize, static_cast<float>(size.x), static_cast<float>(size.y));
  gl::Uniform1i(uiUniforms_.texture, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindVertexArray(quadVao_);
  DrawInterface(canvas.gameObject(), box, size);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
  gl::Enable(GL_CULL_FACE);
}

// Draws one rectangle with the state that DrawCanvas has set up. rect and uv are two corners, not
// a corner and a size. Texture 0 means plain colour, and callers pass a radialFill of -1 for no
// radial cut.
void GlRenderer::DrawQuad(glm::vec4 rect, glm::vec4 uv, glm::vec4 color, GLuint texture,
                          float radialFill, glm::vec2 radialCentre) {
  gl::Uniform4f(uiUniforms_.rect, rect.x, rect.y, rect.z, rect.w);
  gl::Uniform4f(uiUniforms_.uv, uv.x, uv.y, uv.z, uv.w);
  gl::Uniform4f(uiUniforms_.color, color.r, color.g, color.b, color.a);
  gl::Uniform1i(uiUniforms_.textured, texture ? 1 : 0);
  if (texture) gl::BindTexture(GL_TEXTURE_2D, texture);
  gl::Uniform1f(uiUniforms_.radialFill, radialFill);
  gl::Uniform2f(uiUniforms_.radialCentre, radialCentre.x, radialCentre.y);
  gl::DrawArrays(GL_TRIANGLES, 0, 6);
}

// Draws an object, then its children, so children cover their parents and later siblings cover
// earlier ones. Within one object the label goes over the image.
void GlRenderer::DrawInterface(const engine::GameObject& object, const Viewport& box,
                               glm::ivec2 size) {
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  const auto* image = object.GetComponent<engine::Image>();
  const auto* label = object.GetComponent<engine::Text>();
  if ((image && image->enabled()) || (label && label->enabled())) {
    const engine::ScreenRect layout = engine::LayoutRect(object);
    // From canvas units to target pixels: with the box at x 100 and scale 0.5, a layout x of 40
    // lands at 120.
    const glm::vec2 low = glm::vec2(box.x, box.y) + layout.min * box.scale;
    const glm::vec2 high = glm::vec2(box.x, box.y) + layout.max * box.scale;
    if (image && image->enabled() && image->color.a > 0.0f && image->fillAmount > 0.0f) {
      const float fill = std::min(image->fillAmount, 1.0f);
      // A sprite without usable pixels also gives 0, and the image is then drawn as a plain
      // rectangle.
      const GLuint texture = image->sprite ? TextureFor(image->sprite) : 0;
      glm::vec4 rect(low, high), uv(0, 0, 1, 1);
      float radial = -1.0f;
      if (image->fillMethod == engine::Image::Fill::Horizontal && image->fillFromRight) {
        // The rectangle and its texture coordinates are cut by the same share, so the picture is
        // cropped, not squeezed. On 100 to 300 a fill of 0.25 from the right starts at 250 with
        // uv.x 0.75.
        rect.x = high.x - (high.x - low.x) * fill;
        uv.x = 1.0f - fill;
      } else if (image->fillMethod == engine::Image::Fill::Horizontal) {
        rect.z = low.x + (high.x - low.x) * fill;
        uv.z = fill;
      } else if (fill < 1.0f) {
        // The other fill methods leave the rectangle whole and pass the share on; a full image
        // keeps -1.
        radial = fill;
      }
      DrawQuad(rect, uv, image->color, texture, radial, 0.5f * (low + high));
      ++stats_.images;
    }
    if (label && label->enabled() && text_ && !label->text.empty() && label->color.a > 0.0f) {
      TextRasterizer::Request request;
      request.text = label->text;
      request.language =
          label->fontLanguage >= 0 ? label->fontLanguage : (language_ ? language_() : 0);
      request.secondFont = label->secondFont;
      // Text is made at its final pixel size instead of being stretched: font size 24 at scale 0.5
      // is requested as 12, and never less than 1.
      request.pixelSize = std::max(1, static_cast<int>(std::lround(label->fontSize * box.scale)));
      // The request is opaque and the label's alpha is applied when drawing, so a fading label can
      // keep the same picture.
      request.color = glm::vec4(glm::vec3(label->color), 1.0f);
      request.alignment = label->alignment;
      request.box = glm::ivec2(glm::floor(high - low));
      if (const auto picture = text_->Render(request)) {
        if (const GLuint texture = LabelTextureFor(*label, picture)) {
          const glm::vec2 extent(static_cast<float>(picture->width),
                                 static_cast<float>(picture->height));
          // The picture keeps its own size, so text larger than the box spills over evenly unless
          // it is aligned to a side. Vertically it is centred in each case.
          float x = 0.5f * (low.x + high.x - extent.x);
          if (label->alignment == engine::Text::Align::Left) x = low.x;
          if (label->alignment == engine::Text::Align::Right) x = high.x - extent.x;
          // Whole pixels keep the glyphs sharp.
          const glm::vec2 corner(std::round(x), std::round(0.5f * (low.y + high.y - extent.y)));
          DrawQuad(glm::vec4(corner, corner + extent), glm::vec4(0, 0, 1, 1),
                   glm::vec4(1.0f, 1.0f, 1.0f, label->color.a), texture, -1.0f, glm::vec2(0.0f));
          ++stats_.texts;
        }
      }
    }
  }
  // A scrolling list shows only what is inside its own rectangle.
  const glm::vec4 outer = interfaceClip_;
  const bool clips = object.GetComponent<engine::ScrollView>() != nullptr;
  if (clips) {
    const engine::ScreenRect layout = engine::LayoutRect(object);
    const glm::vec2 low = glm::vec2(box.x, box.y) + layout.min * box.scale;
    const glm::vec2 high = glm::vec2(box.x, box.y) + layout.max * box.scale;
    // Intersected with the clip around it, so a list inside another can narrow the visible area
    // but not widen it.
    SetInterfaceClip({std::max(outer.x, low.x), std::max(outer.y, low.y), std::min(outer.z, high.x),
                      std::min(outer.w, high.y)});
  }
  for (const engine::Transform* child : object.transform().children()) {
    DrawInterface(child->gameObject(), box, size);
  }
  // Siblings drawn after this object need the outer clip back.
  if (clips) SetInterfaceClip(outer);
}

// Keeps the exact clip for later intersections and gives OpenGL a rounded one. Edges are rounded,
// not widths: 10.4 to 20.6 becomes 10 to 21, a width of 11. An empty intersection would come out
// negative, which glScissor rejects, hence the 0.
void GlRenderer::SetInterfaceClip(glm::vec4 clip) {
  interfaceClip_ = clip;
  const auto x = static_cast<GLint>(std::lround(clip.x));
  const auto y = static_cast<GLint>(std::lround(clip.y));
  gl::Scissor(x, y, std::max<GLsizei>(0, static_cast<GLsizei>(std::lround(clip.z)) - x),
              std::max<GLsizei>(0, static_cast<GLsizei>(std::lround(clip.w)) - y));
}

namespace {

// Returns with the new texture bound, ready for the caller's upload. The minifying filter must be
// set, because OpenGL's default expects mipmaps and these textures have none.
GLuint NewTexture() {
  GLuint id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

bool GlRenderer::HasPixels(const engine::Texture& texture) {
  // Negative sizes count as 0, and a picture of no size is refused. More bytes than needed are
  // accepted, and the warning comes once per name.
  const size_t expected = static_cast<size_t>(std::max(texture.width, 0)) *
                          static_cast<size_t>(std::max(texture.height, 0)) * 4;
  if (expected != 0 && texture.pixels.size() >= expected) return true;
  if (warned_.find(texture.name) == warned_.end()) {
    warned_.emplace(texture.name);
    engine::Log::Warning("renderer: picture \"", texture.name, "\" has no pixels for ",
                         texture.width, "x", texture.height);
  }
  return false;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<const engine::Texture>& texture) {
  // Entries are keyed by address, which a new picture may reuse after the old one is freed; the
  // expired owner gives that away.
  if (const auto it = textures_.find(texture.get()); it != textures_.end()) {
    if (!it->second.owner.expired()) return it->second.id;
    // A new picture where a dead one lived.
    gl::DeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  // A failure is not cached, so a picture that gets its pixels later is uploaded then.
  if (!HasPixels(*texture)) return 0;
  const GLuint id = NewTexture();
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels.data());
  textures_.emplace(texture.get(), TextureEntry{texture, id});
  return id;
}

// A label's text changes far more often than it is drawn anew in the same size (a score, a
// count), so each label keeps one texture and a new picture is written over the old one.
GLuint GlRenderer::LabelTextureFor(const engine::Text& label,
                                   const std::shared_ptr<const engine::Texture>& picture) {
  LabelTexture& entry = labelTextures_[&label];
  // Stamped before any return, so SweepCaches spares a label that is drawn without changing.
  entry.seenInFrame = frame_;
  // The same picture object means the texture is up to date. The entry holds on to the picture, so
  // its address cannot pass to a different one meanwhile.
  if (entry.picture == picture) return entry.id;
  if (!HasPixels(*picture)) return 0;
  if (!entry.id) entry.id = NewTexture();
  gl::BindTexture(GL_TEXTURE_2D, entry.id);
  const glm::ivec2 size(picture->width, picture->height);
  // Equal size lets the new pixels go into the existing storage; otherwise the storage is made
  // anew under the same texture name.
  if (size == entry.size) {
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                      picture->pixels.data());
  } else {
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   picture->pixels.data());
  }
  entry.picture = picture;
  entry.size = size;
  return entry.id;
}

GlFramebuffer* GlRenderer::TargetFor(const std::shared_ptr<engine::RenderTexture>& texture) {
  if (texture->width <= 0 || texture->height <= 0) return nullptr;
  auto it = targets_.find(texture.get());
  // As in TextureFor, a dead owner means the address now belongs to another texture.
  if (it != targets_.end() && it->second.owner.expired()) {
    targets_.erase(it);
    it = targets_.end();
  }
  if (it == targets_.end()) {
    it = targets_.emplace(texture.get(), TargetEntry{texture, std::make_unique<GlFramebuffer>()})
             .first;
  }
  // The framebuffer follows the texture's current size, so a texture that was resized gets new
  // buffers here.
  GlFramebuffer& target = *it->second.framebuffer;
  if (!target.Resize({texture->width, texture->height})) return nullptr;
  return &target;
}

void GlRenderer::SweepCaches() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      gl::DeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // Removing an entry destroys its framebuffer and, with it, the GL objects.
  std::erase_if(targets_, [](const auto& entry) { return entry.second.owner.expired(); });
  // Labels not drawn since the last sweep (gone, or on a page not shown) give theirs back.
  std::erase_if(labelTextures_, [this](auto& entry) {
    // In the sweep at frame 60, a label last drawn in frame 30 stays and one last drawn in frame
    // 29 goes. A label that returns later simply gets a new texture.
    if (entry.second.seenInFrame + kLabelTextureFrames >= frame_) return false;
    gl::DeleteTextures(1, &entry.second.id);
    return true;
  });
}

}  // namespace platform
