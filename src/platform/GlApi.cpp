/*
 * Defines the function pointers that the header's list names, null at start, and Load, which fills
 * them in list order and returns at the first name SDL cannot resolve, leaving the pointers after
 * it as they were.
 */
#include "platform/GlApi.h"

#include <SDL.h>

namespace platform::gl {

#define TRAMBOLT_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
TRAMBOLT_GL_FUNCTIONS(TRAMBOLT_GL_DEFINE)
#undef TRAMBOLT_GL_DEFINE

bool Load(std::string* missing) {
#define TRAMBOLT_GL_LOAD(name, upper)                                             \
  name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                                    \
    if (missing) *missing = "gl" #name;                                           \
    return false;                                                                 \
  }
  TRAMBOLT_GL_FUNCTIONS(TRAMBOLT_GL_LOAD)
#undef TRAMBOLT_GL_LOAD
  return true;
}

}  // namespace platform::gl
