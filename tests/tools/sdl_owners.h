// Owning handles for SDL surfaces and SDL_ttf fonts, for tests and
// benchmarks that make their own.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace qm::test {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontCloser>;

}  // namespace qm::test
