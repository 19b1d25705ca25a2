#pragma once
// Opens the headless graphics device as the game sees it: a 640 × 1136
// window, the 960 × 1704 design size, and file and texture look-ups in the
// build's resource folder with the given search paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace engine::testing {

inline ::testing::AssertionResult openHeadlessGame(const std::string& resourceRoot,
                                                   const std::vector<std::string>& searchPaths) {
  std::string error;
  if (!GraphicsDevice::open({.headless = true, .widthPixels = 640, .heightPixels = 1136}, &error))
    return ::testing::AssertionFailure() << error;
  Screen::shared().setDesignSize({960, 1704});
  FileLocator& files = FileLocator::shared();
  files.setResourceRoot(resourceRoot);
  files.clearSearchPaths();
  for (const std::string& path : searchPaths) files.addSearchPath(path);
  TextureStore::shared().setPathResolver([](std::string_view name) { return FileLocator::shared().fullPathFor(name); });
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
