#pragma once
// Pieces that the boot scenes share: the loading display, the message
// popup of the gate scenes, and the tap panel. They are drawn from engine
// nodes with the node names that the screens look up ("Panel_1", "Text",
// "popup_ok", "button_revue_no", "button_revue_yes"), so that the screens
// keep working unchanged once the designed layouts replace them.

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"

namespace boot_parts {

inline constexpr const char* kFont = "font/logotypejp_mp_m_1.ttf";

// The loading bar and the loading animation, centred in the visible area.
// `animateBar`: the bar plays its opening frames once (version check).
void addLoadingDisplay(engine::Node& scene, bool animateBar);

// The message popup, named `name`, at the window centre. It swallows every
// touch that begins on the screen, so nothing under it reacts.
engine::Ref<engine::Node> createMessagePopup(const std::string& name, const std::string& message);

// A full-screen, transparent tap panel named `name`; `onTapEnded` runs on
// touch ended only, while the panel is enabled.
class TapPanel : public engine::Node {
 public:
  static engine::Ref<TapPanel> create(const std::string& name, engine::Size size, std::function<void()> onTapEnded);
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const;

 private:
  bool attach(const std::string& name, engine::Size size, std::function<void()> onTapEnded);

  engine::Ref<engine::TouchListener> listener_;
  std::function<void()> onTapEnded_;
};

}  // namespace boot_parts
