#pragma once

#include <string>
#include <string_view>

#include "platform/GlApi.h"

namespace platform {

// A linked vertex + fragment program. Sources are GLSL 3.30 core written so they also read as
// GLSL ES 3.00 once the first line is swapped.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's or linker's log.
  bool Build(const char* name, const std::string& vertex, const std::string& fragment,
             std::string* error);
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// Outline styles, as the fragment shader numbers them. 0 draws no pattern.
enum class Pattern {
  None = 0,
  Stripes,
  Dashes,
  Chevrons,
  Waves,
  Crosses,
  Cracks,
  Windows,
  Ribs,
};
// The style a MeshRenderer's outline names; None (and known false) for a name we do not draw.
Pattern PatternNamed(std::string_view outline, bool* known = nullptr);

namespace shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
}  // namespace shaders

}  // namespace platform
