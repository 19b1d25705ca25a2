// Feeds arbitrary bytes to the layout reader as a layout file. What it
// accepts is built into a node tree, entered into a scene, its timeline
// played for a few frames and one frame drawn headless, with the game's own
// pictures and font, so that every value of the file reaches the code that
// uses it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ActionRunner.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/host/FrameLoop.h"
#include "engine/layout/LayoutFile.h"
#include "engine/layout/LayoutTreeBuilder.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!GraphicsDevice::open({.headless = true, .widthPixels = 160, .heightPixels = 284}, &error)) return 1;
  Screen::shared().setDesignSize({960, 1704});
  FileLocator::shared().setResourceRoot(CLEAVIX_RESOURCE_DIR);
  TextureStore::shared().setPathResolver([](std::string_view name) { return FileLocator::shared().fullPathFor(name); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LogCapture quiet;
  std::string error;
  const auto file = LayoutFile::fromBytes("fuzzed.csb", bytes, &error);
  if (!file) return 0;
  std::vector<std::string> nesting;
  Ref<Node> root = layout_detail::buildTree(*file, nesting);
  if (!root) return 0;
  Ref<Scene> scene = Scene::create();
  SceneStack::shared().runWithScene(scene);
  FrameLoop::shared().runFrame(false);
  scene->addChild(root);
  if (file->timeline()) {
    Ref<TimelinePlayer> timeline = TimelinePlayer::create(file->timeline());
    root->runAction(timeline);
    timeline->playFrom(0, true);
  }
  for (int frame = 0; frame < 3; ++frame) FrameLoop::shared().runFrame(false);
  FrameLoop::shared().runFrame(true);
  SceneStack::shared().clear();
  ActionRunner::shared().clear();
  FrameScheduler::shared().clear();
  FrameLoop::shared().reset();
  return 0;
}
