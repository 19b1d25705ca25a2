/*
 * Loads a dialog's layout, scales it to design units and shifts it on small screens; both
 * placement methods do nothing while layoutRoot is null.
 */
#include "game/Popup.h"

#include "engine/core/Screen.h"
#include "engine/layout/LayoutLoader.h"
#include "ui/BVUtils.h"

bool Popup::init(const std::string& layoutFile) {
  // A subclass may pass its own layoutFileName, which needs no copy onto itself.
  if (&layoutFile != &layoutFileName) layoutFileName = layoutFile;
  ownedRoot_ = engine::LayoutLoader::createNode(layoutFileName);
  layoutRoot = ownedRoot_.get();
  if (!layoutRoot) return false;
  // A window 1920 units wide gives a scale of 0.5.
  layoutRoot->setScale(960.0f / engine::Screen::shared().windowSize().width);
  return true;
}

void Popup::putPopupOnBottomIconsWhenSmallScreen() {
  if (layoutRoot && BVUtils::isSmallScreen()) layoutRoot->setPositionY(-30);
}

void Popup::centerPopupWhenSmallScreen() {
  if (!layoutRoot || !BVUtils::isSmallScreen()) return;
  if (engine::Node* centre = layoutRoot->getChildByName(centerNodeName)) centre->setPositionY(900);
}
