#pragma once
// The dialog that posts a stage result to Twitter or Facebook: the stage's
// snapshot, a title naming the network, and the activity's text field laid
// over its text area. Send hands the text and the picture to the activity;
// both Send and Cancel close it, and each disables both buttons, so a post
// is sent at most once and never after a cancel. While it is shown it
// swallows every touch, so nothing under it acts; its buttons and the text
// field come alive only once its opening has played, and not at all when
// it was closed before that.

#include <string>

#include "engine/core/TouchDispatcher.h"
#include "engine/ui/Button.h"
#include "game/Popup.h"

class PopupShareAlert : public Popup {
 public:
  enum kShareType { kShareTypeTwitter = 0, kShareTypeFacebook = 1 };

  static engine::Ref<PopupShareAlert> create(const std::string& layoutFile);
  ~PopupShareAlert() override;

  void setShareMessage(const std::string& text) { shareMessage = text; }
  void setShareText(const std::string& text) { shareText = text; }
  void setShareImageFilePath(const std::string& path) { shareImageFilePath = path; }
  void showWithFilename(const std::string& layoutFile, kShareType shareType);

  void show() override {}
  void show(engine::Node* node, kShareType shareType);
  void hide(std::function<void()> completion) override;

  bool isShown() const { return shown_; }
  engine::ui::Button* sendButton() const;
  engine::ui::Button* cancelButton() const;

 private:
  void send();
  void cancel();
  void finishOpening();
  void closeButtons();

  std::string shareImageFilePath;
  std::string shareMessage;
  std::string shareText;
  kShareType shareType_ = kShareTypeTwitter;
  engine::Ref<engine::TouchListener> swallowAll_;
  bool shown_ = false;
};
