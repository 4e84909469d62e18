// The two blocking fades and the loading picture shown at a map change.
// They draw and flip the screen themselves and read no events; their pace
// follows the clock between flips.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "shared/clock.h"

namespace qm {

// Names of the "Artworks*.jpg" pictures in the client folder, found at the
// first map change and searched again after one failed to load.
extern std::vector<std::string> ArtworkList;

// With toBlack the picture is covered by black of rising opacity until all
// is black; otherwise black of falling opacity uncovers the picture, which
// ends alone on the screen. When the black surface cannot be created: logs,
// sets Quitter and returns (the frame loop then shuts down as usual).
void Fade(SDL_Surface* screen, SDL_Surface* picture, int seconds, bool toBlack, Clock& clock = SystemClock());

// Lays the target over the source with rising opacity.
void CrossFade(SDL_Surface* screen, SDL_Surface* source, SDL_Surface* target, int seconds,
               Clock& clock = SystemClock());

// The whole game picture for an artwork: a surface of
// (320 * zoom + 2 * decalageX) x (240 * zoom + 2 * decalageY) in the
// artwork's format, its upper part scaled onto the game picture, the rest
// black. Null when SDL fails.
SDL_Surface* BuildArtworkSurface(SDL_Surface* artwork, int zoom, int scaleBias, int decalageX, int decalageY);

// The loading picture: a random artwork cross-faded in over one second, or
// a fade to black when there is none or it cannot be read.
void AfficheArtwork(Clock& clock = SystemClock());

}  // namespace qm
