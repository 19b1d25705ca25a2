/*
 * Wraps the activity's static methods in typed calls, with small helpers for the signatures that
 * several calls share. Text is converted to Java strings on the way in, and a failed lookup ends
 * in a neutral value. Two calls do more than forward: launchBrowser filters the address, and
 * initTextField flips the y axis.
 */
#include "platform/NativeLauncher.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/jni/JavaStrings.h"
#include "platform/ActivityMethod.h"
#include "platform/WebAddress.h"

using engine::jni::toJavaString;

namespace {

void callWithTextAndImage(const char* name, std::string_view text, std::string_view imagePath) {
  // The signature must match the Java declaration exactly, and the arguments below must follow its
  // order: text first, then image path.
  auto method = findActivityMethod(name, "(Ljava/lang/String;Ljava/lang/String;)V");
  if (!method) return;
  method->callVoid(toJavaString(method->environment(), text), toJavaString(method->environment(), imagePath));
}

float callForFloat(const char* name) {
  auto method = findActivityMethod(name, "()F");
  return method ? method->callFloat() : 0.0f;
}

std::string callForText(const char* name) {
  auto method = findActivityMethod(name, "()Ljava/lang/String;");
  return method ? method->callString() : std::string();
}

}  // namespace

void NativeLauncher::launchBrowser(std::string_view url) {
  if (!isOpenableWebAddress(url)) {
    // The address is quoted because a refused one may contain line breaks or other control
    // characters, which would garble the log.
    engine::logLine("launchBrowser: ignored %s, which is not an absolute http or https address",
                    engine::jsonQuoted(url).c_str());
    return;
  }
  callActivityWithText("onLaunchBrowser", url);
}

void NativeLauncher::initTextField(float x, float y, float width, float height, std::string_view text) {
  auto method = findActivityMethod("initTextField", "(FFFFLjava/lang/String;)V");
  if (!method) return;
  // Flips y from upwards to downwards: with a window height of 960, y 200 becomes 760. The
  // rectangle's own height does not enter the sum and is passed on unchanged.
  const float fromTop = engine::Screen::shared().windowSize().height - y;
  method->callVoid(x, fromTop, width, height, toJavaString(method->environment(), text));
}

void NativeLauncher::setTextFieldString(std::string_view text) { callActivityWithText("setTextFieldString", text); }

void NativeLauncher::setTextFieldVisible(bool visible) {
  auto method = findActivityMethod("setTextFieldVisible", "(Z)V");
  if (method) method->callVoid(visible);
}

std::string NativeLauncher::getTextFieldString() { return callForText("getTextFieldString"); }

void NativeLauncher::deleteKeyboard() {
  auto method = findActivityMethod("deleteKeyboard", "()V");
  if (method) method->callVoid();
}

void NativeLauncher::sendTweet(std::string_view text, std::string_view imagePath) {
  callWithTextAndImage("sendTweet", text, imagePath);
}

void NativeLauncher::onShareFacebook(std::string_view text, std::string_view imagePath) {
  callWithTextAndImage("onShareFacebook", text, imagePath);
}

float NativeLauncher::getWindowWidth() { return callForFloat("getWindowWidth"); }

float NativeLauncher::getWindowHeight() { return callForFloat("getWindowHeight"); }

bool NativeLauncher::checkNetworkStatus() {
  auto method = findActivityMethod("checkNetworkStatus", "()Z");
  // The && stops before the call when the lookup failed. A false answer therefore does not tell a
  // missing method from a missing network.
  return method && method->callBoolean();
}

std::string NativeLauncher::getVersionNo() { return callForText("getVersionNo"); }
