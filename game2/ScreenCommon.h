#pragma once
// What the full-screen modes (start-up sequence, map-load text, intro, ending, credits, demo
// end) share: taking over the screen and the input, giving them back to play, their pictures
// and the interface sounds they play.

#include "graphics/GraphicsTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

#include "ButtonHandler.h"

namespace kes {
class iTexture;
}  // namespace kes

class cInit;

namespace screens {

/// Makes asContainer the updater's current container, turns the scene's drawing off (and, with
/// abStopWorld, the world's update) and routes the input by aState.
void TakeOverScreen(cInit* apInit, const kes::tString& asContainer, eButtonHandlerState aState, bool abStopWorld);
/// Back to play: the container "Default", the scene drawn and updated, the game's input state.
void ReturnToGame(cInit* apInit);

/// A picture as the screens load it (2D, no mipmaps); null, with the texture manager's log line
/// naming the file, when it does not load.
kes::iTexture* LoadPicture(cInit* apInit, const kes::tString& asFile);
/// Gives the picture back to the texture manager and clears the pointer; null is ignored.
void ReleasePicture(cInit* apInit, kes::iTexture*& apTexture);
/// Draws the picture at once over the rectangle at avPos of size avSize with the blend factors
/// given. A picture that did not load is not drawn: an untextured quad would cover the screen
/// in its colour.
void DrawPicture(cInit* apInit, kes::iTexture* apTexture, const kes::cVector3f& avPos, const kes::cVector3f& avSize,
                 const kes::cColor& aColor, kes::eBlendFunc aSrc, kes::eBlendFunc aDest);
/// The same over the whole 800 by 600 screen, opaque.
void DrawFullScreen(cInit* apInit, kes::iTexture* apTexture, const kes::cColor& aColor);

/// Plays an interface sound once, at full volume in front of the listener.
void PlayGuiSound(cInit* apInit, const kes::tString& asName);
/// Stops the interface sound when it plays.
void StopSoundIfPlaying(cInit* apInit, const kes::tString& asName);

}  // namespace screens
