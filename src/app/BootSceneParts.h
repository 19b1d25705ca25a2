#pragma once
// Pieces that the boot scenes share: the loading display with the request
// that follows it, the message popup of the gate scenes, and the tap panel.

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Layout.h"

class DataManager;
namespace engine {
class WebFetcher;
struct WebResponse;
}  // namespace engine

namespace boot_parts {

// What a loading scene hands its document to.
using DocumentHandler = void (DataManager::*)(engine::WebFetcher*, const engine::WebResponse&);

// The entry of both loading scenes: a black ground, the loading bar (its
// opening frames 0 to 5 played once when `animateBar`) and the looping
// loading animation, centred in the visible area; then the request of the
// document at `path` under the master-data URL, answered to `handler` of
// the DataManager singleton.
void startLoading(engine::Node& scene, bool animateBar, const char* path, DocumentHandler handler);

// The shared popup layout named `name`, at the window centre, showing
// `message` and its OK sign, its opening frames playing. It swallows every
// touch that begins on the screen. Null when the layout can't be loaded.
engine::Ref<engine::Node> createMessagePopup(const std::string& name, const std::string& message);

// The message popup named `popupName` over everything on `owner`, with a
// window-sized tap panel named `panelName` over it; a tap removes both and
// then runs `afterClosing`. The trace records {"event":"notice","text":…}.
// False when the popup layout can't be loaded.
bool showClosableMessage(engine::Node& owner, const std::string& popupName, const std::string& panelName,
                         const std::string& message, std::function<void()> afterClosing = nullptr);

// A transparent, touch-enabled panel widget named `name` of `size`,
// anchored at its centre; `onTapEnded` runs on touch ended only.
engine::Ref<engine::ui::Layout> createTapPanel(const std::string& name, engine::Size size,
                                               std::function<void()> onTapEnded);

}  // namespace boot_parts
