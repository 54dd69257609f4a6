/*
 * Holds the GLSL source of the mesh, sky, particle and interface shaders, and turns a vertex and
 * fragment pair into a linked program. Build passes each source through Compile, links the two
 * shaders and keeps only the program id, so it needs a current GL context. The bend and fog
 * functions are macros pasted into the mesh and particle sources, which keeps both kinds of
 * geometry curving and fading alike. Their vertex stages measure distance before bending, so the
 * curve does not change the fog. PatternNamed turns an outline name into the number that the mesh
 * fragment shader's Mask tests.
 */
#include "platform/GlShaders.h"

#include <iterator>
#include <vector>

namespace platform {
namespace {

// Returns a shader the caller must delete, or 0 on failure with nothing left to free. The text in
// error is replaced only on failure, and error may be null.
GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
  const GLuint shader = gl::CreateShader(kind);
  const char* text = source.c_str();
  // The null length array tells GL that the string ends at its terminating zero, so the source
  // must not contain a zero byte earlier.
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  // Starting at 0 means that if CreateShader gave no shader and the query writes nothing, the
  // result still counts as a failure.
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's log length includes the terminating zero and is 0 when there is no log. At least one
  // zeroed byte is kept so that log.data() is a valid, terminated string even then.
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  gl::GetShaderInfoLog(shader, length, nullptr, log.data());
  if (error) *error = log.data();
  // The log belongs to the shader object, so it has to be read before this delete.
  gl::DeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  // An object that holds no program makes no GL call here, so it can be destroyed without a
  // context. One that holds a program needs its context to be current.
  if (id_) gl::DeleteProgram(id_);
}

// Returns true with the program in id_, or false with a message starting with name and the stage
// that failed, such as "sky link: ...". The message is written only if error is not null.
// Compilation stops at the first bad stage, so a broken vertex shader hides errors in the fragment
// shader.
bool GlProgram::Build(const char* name, const std::string& vertex, const std::string& fragment,
                      std::string* error) {
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &log);
  if (!vs) {
    if (error) *error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, &log);
  if (!fs) {
    // The vertex shader has already compiled by now and nothing else owns it, so this early return
    // has to free it.
    gl::DeleteShader(vs);
    if (error) *error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  id_ = gl::CreateProgram();
  gl::AttachShader(id_, vs);
  gl::AttachShader(id_, fs);
  gl::LinkProgram(id_);
  // An attached shader is only marked for deletion and goes away with the program. Deleting both
  // here, before the link status is checked, covers the success and the failure path alike.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok) return true;
  // A longer log is cut to 2047 characters plus the terminator. The zero fill keeps the text a
  // valid empty string if GL writes nothing.
  char text[2048] = {};
  gl::GetProgramInfoLog(id_, sizeof text, nullptr, text);
  if (error) *error = std::string(name) + " link: " + text;
  gl::DeleteProgram(id_);
  // Clearing the id stops the destructor from deleting the same program a second time.
  id_ = 0;
  return false;
}

// Matches the whole name, case included, by walking the list in order. The result is the position
// in the list: "chevrons" is entry 3, and Mask draws chevrons for kind 3. known may be null if the
// caller does not care whether the name was found.
Pattern PatternNamed(std::string_view outline, bool* known) {
  // The order is a contract with both the Pattern enum and the kind numbers in Mask, since the
  // index is cast straight to the enum. Inserting or moving a name means changing all three
  // together.
  static constexpr std::string_view kNames[] = {
      "", "stripes", "dashes", "chevrons", "waves", "crosses", "cracks", "windows", "ribs"};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (kNames[i] == outline) {
      if (known) *known = true;
      return static_cast<Pattern>(i);
    }
  }
  // An unlisted name still yields a usable value, and this flag is how the caller learns that the
  // name was not recognised.
  if (known) *known = false;
  return Pattern::None;
}

namespace shaders {

// The curved world, in view space (x right, y up, z ahead): with d = max(0, z + bias), a point
// moves by bend * d * d along x and y. Bias > 0 starts the bend nearer the camera.
#define TRAMBOLT_BEND                                               \
  "uniform int uCurved;\n"                                          \
  "uniform vec4 uBend;  // bendX, bendY, biasX, biasY\n"            \
  "vec3 Bend(vec3 v) {\n"                                           \
  "  if (uCurved == 0) return v;\n"                                 \
  "  float dx = max(0.0, v.z + uBend.z);\n"                         \
  "  float dy = max(0.0, v.z + uBend.w);\n"                         \
  "  return v + vec3(uBend.x * dx * dx, uBend.y * dy * dy, 0.0);\n" \
  "}\n"

// Colour is kept in full up to the start distance and fades linearly to the fog colour at the end
// distance. With a range of 20 to 100, a point at 60 keeps (100 - 60) / 80 = 0.5 of its colour,
// and one at 120 keeps none. The 1e-4 floor avoids dividing by zero when start and end are equal,
// which gives a hard edge instead. The newline after each GLSL comment matters: without it the
// comment would swallow the code that follows.
#define TRAMBOLT_FOG                                                                        \
  "uniform int uFog;\n"                                                                     \
  "uniform vec3 uFogColor;\n"                                                               \
  "uniform vec2 uFogRange;  // start, end\n"                                                \
  "vec3 Fog(vec3 color, float distance) {\n"                                                \
  "  if (uFog == 0) return color;\n"                                                        \
  "  float keep = clamp((uFogRange.y - distance) / max(uFogRange.y - uFogRange.x, 1e-4),\n" \
  "                     0.0, 1.0);\n"                                                       \
  "  return mix(uFogColor, color, keep);\n"                                                 \
  "}\n"

// One draw per run of the same mesh: each instance brings its own pose, colour and pattern.
const char* const kMeshVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in float aShade;\n"
    "layout(location = 3) in mat4 aModelView;  // 3 to 6\n"
    "layout(location = 7) in mat3 aNormalToWorld;  // 7 to 9\n"
    "layout(location = 10) in vec3 aPatternScale;\n"
    "layout(location = 11) in vec4 aColor;\n"
    "layout(location = 12) in float aPattern;\n"
    "uniform mat4 uProjection;\n" TRAMBOLT_BEND
    "out vec3 vPattern;\n"
    "out float vDistance;\n"
    "flat out vec3 vNormal;\n"
    "flat out vec3 vObjectNormal;\n"
    "flat out float vShade;\n"
    "flat out vec4 vColor;\n"
    "flat out int vPatternKind;\n"
    "void main() {\n"
    "  vec3 view = (aModelView * vec4(aPosition, 1.0)).xyz;\n"
    "  vDistance = length(view);\n"
    "  gl_Position = uProjection * vec4(Bend(view), 1.0);\n"
    "  vNormal = normalize(aNormalToWorld * aNormal);\n"
    "  vPattern = aPosition * aPatternScale;\n"
    "  vObjectNormal = aNormal / aPatternScale;\n"
    "  vShade = aShade;\n"
    "  vColor = aColor;\n"
    "  vPatternKind = int(aPattern);\n"
    "}\n";

// Patterns are drawn in object units on the face's own plane, so a barrier keeps its look
// however it is stretched.
const char* const kMeshFragment =
    "#version 330 core\n"
    "precision highp float;\n"
    "in vec3 vPattern;\n"
    "in float vDistance;\n"
    "flat in vec3 vNormal;\n"
    "flat in vec3 vObjectNormal;\n"
    "flat in float vShade;\n"
    "flat in vec4 vColor;\n"
    "flat in int vPatternKind;\n"
    "uniform vec3 uToLight;\n"
    "uniform vec3 uLightColor;\n"
    "uniform vec3 uAmbient;\n" TRAMBOLT_FOG
    "out vec4 fragColor;\n"
    "float Mask(int kind, vec2 p) {\n"
    "  if (kind == 1) return step(0.5, fract((p.x + p.y) * 0.5));\n"
    "  if (kind == 2) {\n"
    "    float row = floor(p.y * 0.8);\n"
    "    return step(fract(p.y * 0.8), 0.3) * step(fract(p.x * 0.5 + row * 0.5), 0.6);\n"
    "  }\n"
    "  if (kind == 3) return step(0.5, fract(p.y * 0.5 + abs(fract(p.x * 0.5) - 0.5)));\n"
    "  if (kind == 4) return step(fract(p.y * 0.6 + 0.18 * sin(p.x * 2.2)), 0.4);\n"
    "  if (kind == 5) {\n"
    "    vec2 c = fract(p / 1.6) - 0.5;\n"
    "    return step(min(abs(c.x - c.y), abs(c.x + c.y)), 0.07) *\n"
    "           step(max(abs(c.x), abs(c.y)), 0.32);\n"
    "  }\n"
    "  if (kind == 6) {\n"
    "    float a = abs(fract(p.x * 0.3 + 0.22 * sin(p.y * 1.9) + 0.1 * sin(p.y * 5.3 + p.x))\n"
    "                  - 0.5);\n"
    "    float b = abs(fract(p.y * 0.35 + 0.2 * sin(p.x * 2.3 + 1.0)) - 0.5);\n"
    "    return clamp(step(a, 0.03) + step(b, 0.025) * step(0.5, fract(p.x * 0.25)), 0.0, 1.0);\n"
    "  }\n"
    "  if (kind == 7) {\n"
    "    vec2 c = fract(vec2(p.x / 2.0, p.y / 2.4));\n"
    "    return step(0.2, c.x) * step(c.x, 0.8) * step(0.3, c.y) * step(c.y, 0.8);\n"
    "  }\n"
    "  if (kind == 8) return step(fract(p.x), 0.22);\n"
    "  return 0.0;\n"
    "}\n"
    "void main() {\n"
    "  vec3 base = vShade <= 1.0 ? vColor.rgb * vShade : mix(vColor.rgb, vec3(1.0), vShade - "
    "1.0);\n"
    "  if (vPatternKind > 0) {\n"
    "    vec3 n = abs(vObjectNormal);\n"
    "    vec2 uv = (n.x >= n.y && n.x >= n.z) ? vPattern.zy\n"
    "              : (n.y >= n.z ? vPattern.xz : vPattern.xy);\n"
    "    // Fade out where one period shrinks to a few pixels, rather than shimmer.\n"
    "    float fade = clamp(1.6 - 2.0 * length(fwidth(uv)), 0.0, 1.0);\n"
    "    base = mix(base, base * 0.42, Mask(vPatternKind, uv) * fade);\n"
    "  }\n"
    "  float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);\n"
    "  vec3 lit = base * (uAmbient + uLightColor * diffuse);\n"
    "  fragColor = vec4(Fog(lit, vDistance), vColor.a);\n"
    "}\n";

// One triangle covering the viewport; the fragment works out its view ray.
const char* const kSkyVertex =
    "#version 330 core\n"
    "out vec2 vNdc;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;\n"
    "  vNdc = p;\n"
    "  gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";

const char* const kSkyFragment =
    "#version 330 core\n"
    "precision highp float;\n"
    "in vec2 vNdc;\n"
    "uniform mat4 uInverseViewProjection;  // without the camera's position\n"
    "uniform vec3 uZenith;\n"
    "uniform vec3 uHorizon;\n"
    "uniform float uTurn;  // radians\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);\n"
    "  vec3 dir = normalize(far.xyz / far.w);\n"
    "  float up = dir.y;\n"
    "  vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));\n"
    "  // Below the horizon a dim haze, so gaps between pieces of ground read as shadow.\n"
    "  sky = mix(sky, uHorizon * 0.55, smoothstep(0.0, 0.25, -up));\n"
    "  float around = atan(dir.x, dir.z) + uTurn;\n"
    "  float bands = exp(-pow((up - 0.12) / 0.07, 2.0)) +\n"
    "                0.7 * exp(-pow((up - 0.3) / 0.05, 2.0));\n"
    "  float puffs = 0.55 + 0.45 * sin(around * 4.0 + 1.7 * sin(around * 9.0));\n"
    "  float cloud = smoothstep(0.35, 0.8, bands * puffs);\n"
    "  fragColor = vec4(mix(sky, vec3(1.0), 0.8 * cloud), 1.0);\n"
    "}\n";

// Billboards built in view space on the CPU; round, fading, fogged like the rest.
const char* const kParticleVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aView;\n"
    "layout(location = 1) in vec4 aColor;\n"
    "layout(location = 2) in vec2 aCorner;\n"
    "uniform mat4 uProjection;\n" TRAMBOLT_BEND
    "out vec4 vColor;\n"
    "out vec2 vCorner;\n"
    "out float vDistance;\n"
    "void main() {\n"
    "  vColor = aColor;\n"
    "  vCorner = aCorner;\n"
    "  vDistance = length(aView);\n"
    "  gl_Position = uProjection * vec4(Bend(aView), 1.0);\n"
    "}\n";

// The quad is cut to the unit circle in corner coordinates: (0.6, 0.6) gives 0.72 and stays, while
// (0.8, 0.8) gives 1.28 and is dropped. Fog changes only the colour, so a particle's alpha stays
// as the vertices gave it.
const char* const kParticleFragment =
    "#version 330 core\n"
    "precision highp float;\n"
    "in vec4 vColor;\n"
    "in vec2 vCorner;\n"
    "in float vDistance;\n" TRAMBOLT_FOG
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  if (dot(vCorner, vCorner) > 1.0) discard;\n"
    "  fragColor = vec4(Fog(vColor.rgb, vDistance), vColor.a);\n"
    "}\n";

// Interface quads in target pixels (origin lower-left).
const char* const kUiVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aCorner;\n"
    "uniform vec4 uRect;  // min, max\n"
    "uniform vec4 uUv;    // min, max\n"
    "uniform vec2 uTargetSize;\n"
    "out vec2 vUv;\n"
    "out vec2 vPixel;\n"
    "void main() {\n"
    "  vec2 p = mix(uRect.xy, uRect.zw, aCorner);\n"
    "  vUv = mix(uUv.xy, uUv.zw, aCorner);\n"
    "  vPixel = p;\n"
    "  gl_Position = vec4(p / uTargetSize * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// Passing x before y to atan makes the angle start straight up and grow clockwise. A pixel
// directly right of the centre gets 0.25, and one directly left gets -0.25, which wraps to 0.75,
// so a fill of 0.5 keeps the right half. The centre must be in target pixels with the origin at
// the lower left, like vPixel. The colour tints the texture, or stands alone when uTextured is 0.
const char* const kUiFragment =
    "#version 330 core\n"
    "precision highp float;\n"
    "in vec2 vUv;\n"
    "in vec2 vPixel;\n"
    "uniform sampler2D uTexture;\n"
    "uniform int uTextured;\n"
    "uniform vec4 uColor;\n"
    "uniform float uRadialFill;  // < 0: no radial fill\n"
    "uniform vec2 uRadialCentre;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  if (uRadialFill >= 0.0) {\n"
    "    vec2 d = vPixel - uRadialCentre;\n"
    "    float turn = atan(d.x, d.y) / 6.28318530718;  // clockwise from 12 o'clock\n"
    "    if (turn < 0.0) turn += 1.0;\n"
    "    if (turn > uRadialFill) discard;\n"
    "  }\n"
    "  vec4 color = uColor;\n"
    "  if (uTextured != 0) color *= texture(uTexture, vUv);\n"
    "  fragColor = color;\n"
    "}\n";

#undef TRAMBOLT_BEND
#undef TRAMBOLT_FOG

}  // namespace shaders

}  // namespace platform
