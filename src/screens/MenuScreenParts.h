#pragma once
// Small pieces that the menu screens share: the tap sounds, overlays that
// take every touch, the review prompt, and the popup's frame ranges.

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace menu {

// The popup layout shared with the other screens, and its two ranges.
inline constexpr const char* kPopupFile = "res/popup.csb";
inline constexpr int kPopupOpenFirst = 0, kPopupOpenLast = 30;
inline constexpr int kPopupCloseFirst = 40, kPopupCloseLast = 55;

// "sound/" + file, played only while the effect switch is on.
void playEffect(const char* file);
inline void playTap() { playEffect("se_tap.mp3"); }

// Registers on `node` a listener that claims and swallows every touch that
// begins while the node is on screen, so that nothing beneath it reacts.
void claimEveryTouch(engine::Node& node);

// A touch handler that runs `action` on touch ended only.
engine::ui::TouchHandler onEnded(std::function<void()> action);

// The child `name` of `parent` as a T, or null.
template <class T>
T* childAs(engine::Node* parent, const char* name) {
  return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

// Adds to `host` (unless one is open) the popup named "reviewParent":
// anchored at its middle at the window centre, taking every touch, showing
// DataManager's review text, playing its opening range. "No" taps, plays
// the closing range and then calls `onClosed` (which removes it); "yes"
// calls `onYes`; both on touch ended.
void openReviewPrompt(engine::Node& host, std::function<void()> onYes, std::function<void()> onClosed);

// Sets the popup's message, shows or hides its sign and its two buttons.
void fillPopup(engine::Node& popup, const std::string& message, bool showOk, bool showButtons);

// Plays frames first to last of `file`'s timeline on `node` once, then runs
// `done` (at once when the file has no timeline).
void playThen(const char* file, engine::Node& node, int first, int last, std::function<void()> done);
inline void closePopup(engine::Node& popup, std::function<void()> done) {
  playThen(kPopupFile, popup, kPopupCloseFirst, kPopupCloseLast, std::move(done));
}

// An overlay's layout added to `layer`: named `name`, anchored at its
// centre at the window centre, its opening frames 0 to `openLast` playing.
// Null when the file can't be loaded.
engine::Node* addOverlayLayout(engine::Node& layer, const char* file, const char* name, int openLast);

// The overlay's backdrop `name`, a child of its layout `root` (laid out for a
// lower window and centred on it), made to cover the whole window.
void coverWindow(engine::Node& root, const char* name);

// The select screens' top-left corner button (the gift button, the bonus
// select's return), anchored at its top-left corner, placed and scaled for
// a layout `layoutHeight` high. The overlays' back buttons take exactly
// this place, over the dimmed button, so that no doubled button shows.
// The button's parent shares the coordinates of `frame` (its layout's root,
// which an opening animation leaves alone) shifted by `shift`; by default
// the parent is the frame.
void placeInTopLeftCorner(engine::Node& button, float layoutHeight, const engine::Node* frame = nullptr,
                          engine::Vec2 shift = {});

// The engine's cached textures and fonts are dropped when a screen goes.
void purgeCaches();

}  // namespace menu
