#pragma once
// The settings panel that the select screens lay over themselves: the
// music, effect and notification switches (applied at once and saved to
// the "gamesetting" row), the licence and terms pages, the credits, the
// review button that unlocks the bonus stages, and the promotion wall.
// While it is open it takes every touch.

#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

class SettingLayer : public engine::Layer {
 public:
  // The name under which the select screens hold the open layer.
  static constexpr const char* kName = "SettingLayer";
  static constexpr const char* kLayoutFile = "res/setting.csb";
  static constexpr const char* kSwitchFile = "res/button_switch.csb";

  static engine::Ref<SettingLayer> create() { return engine::create<SettingLayer>(); }
  bool init() override;

  void buttonBackCallback(engine::ui::Widget* sender, engine::ui::TouchEventKind type);
  void reviewButtonPressed(engine::ui::Widget* sender, engine::ui::TouchEventKind type);
  void removeSettingLayer();
  void deletePopUp();

  // The three switch rows, as a tap on their panels toggles them.
  void toggleMusic();
  void toggleEffects();
  void toggleNotifications();

 private:
  engine::Node* find(const char* name) const;
  void setPair(const char* shown, const char* hidden);
  void playSwitch(const char* slider, bool on);
  void openReviewPrompt();
  void agreeToReview();

  engine::Node* root_ = nullptr;
  engine::Node* show_ = nullptr;
  bool closing_ = false;
};
