#pragma once
// "Come back" notifications, scheduled and cancelled through the app's Java
// activity. A missing activity method makes the call do nothing. Main thread
// only.

#include <string_view>

class LocalNotification {
 public:
  // Shows `text` `delaySeconds` seconds from now, as notification `id`.
  static void notificate(std::string_view text, int delaySeconds, int id);
  // Also prints one line to standard output that says whether the activity
  // had the method.
  static void cancel(int id);
  static void cancelAllNotificate();
};
