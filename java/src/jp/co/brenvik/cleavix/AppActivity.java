package jp.co.brenvik.cleavix;

import android.content.Context;
import java.io.File;

/**
 * The app's activity as the desktop host provides it: every static method
 * that the game's native bridge calls. Where the desktop can do the real
 * thing it does (web pages open in the desktop's browser, the network state
 * comes from the machine's interfaces, the version from the build); what a
 * phone would show or send (notifications, shares, analytics screens) is
 * written as JSON lines to files of the data directory instead.
 *
 * The methods are entered on the game's main thread.
 */
public final class AppActivity {
    static final String NOTIFICATION_FILE = "notifications.jsonl";
    static final String SHARE_FILE = "shares.jsonl";
    static final String SCREEN_FILE = "screens.jsonl";

    private AppActivity() {}

    public static void onLaunchBrowser(String url) {
        WebPageOpener.open(url);
    }

    /** y is measured from the top edge of the game view. */
    public static void initTextField(float x, float y, float width, float height, String text) {
        ShareTextField.create(x, y, width, height, text);
    }

    public static void setTextFieldString(String text) {
        ShareTextField.setText(text);
    }

    public static void setTextFieldVisible(boolean visible) {
        ShareTextField.setVisible(visible);
    }

    public static String getTextFieldString() {
        return ShareTextField.text();
    }

    public static void deleteKeyboard() {
        ShareTextField.closeKeyboard();
    }

    public static void sendTweet(String text, String imagePath) {
        share("twitter", text, imagePath);
    }

    public static void onShareFacebook(String text, String imagePath) {
        share("facebook", text, imagePath);
    }

    public static float getWindowWidth() {
        return DesktopSettings.windowWidth();
    }

    public static float getWindowHeight() {
        return DesktopSettings.windowHeight();
    }

    public static boolean checkNetworkStatus() {
        return NetworkState.available();
    }

    public static String getVersionNo() {
        return DesktopSettings.versionName();
    }

    public static void sendScreen(String name) {
        new JsonLines().put("screen", name).record(SCREEN_FILE);
    }

    public static void notificate(String text, int delaySeconds, int id) {
        new JsonLines().put("call", "notificate").put("id", id).put("delaySeconds", delaySeconds)
                .put("text", text).record(NOTIFICATION_FILE);
    }

    public static void cancel(int id) {
        new JsonLines().put("call", "cancel").put("id", id).record(NOTIFICATION_FILE);
    }

    public static void cancelAllNotificate() {
        new JsonLines().put("call", "cancelAllNotificate").record(NOTIFICATION_FILE);
    }

    public static Context getContext() {
        return new Context(DesktopSettings.dataDirectory());
    }

    /** The native side's share callback; it ignores what it is given. */
    private static native void cbShare(String service, boolean posted);

    private static void share(String service, String text, String imagePath) {
        String path = imagePath == null ? "" : imagePath;
        boolean imageFound = !path.isEmpty() && new File(path).isFile();
        String callback = "delivered";
        try {
            cbShare(service, true);
        } catch (UnsatisfiedLinkError e) {
            callback = "unlinked";
        }
        new JsonLines().put("service", service).put("text", text).put("imagePath", path)
                .put("imageFound", imageFound).put("callback", callback).record(SHARE_FILE);
    }
}
