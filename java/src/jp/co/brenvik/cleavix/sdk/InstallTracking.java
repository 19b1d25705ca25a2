package jp.co.brenvik.cleavix.sdk;

import android.content.Context;
import jp.co.brenvik.cleavix.JsonLines;

/**
 * Stand-in for the install-tracking SDK's Java half. The desktop sends
 * nothing anywhere: the conversion and each session start are recorded in
 * "install-tracking.jsonl" of the context's files directory.
 */
public final class InstallTracking {
    static final String RECORD_FILE = "install-tracking.jsonl";

    private InstallTracking() {}

    public static void sendConversion(Context context, String url) {
        if (context != null) {
            new JsonLines().put("call", "sendConversion").put("url", url).appendTo(context.getFilesDir(), RECORD_FILE);
        }
    }

    public static void sendStartSession(Context context) {
        if (context != null) {
            new JsonLines().put("call", "sendStartSession").appendTo(context.getFilesDir(), RECORD_FILE);
        }
    }
}
