package jp.co.brenvik.cleavix.sdk;

import android.content.Context;
import jp.co.brenvik.cleavix.JsonLines;

/**
 * Stand-in for the promotion-wall SDK's Java half: it is handed the app's
 * context (obtained from the activity's getContext) and the wall's key, and
 * records the opening in "promotion-wall.jsonl" of the context's files
 * directory. The key is the SDK's public app key, not a secret.
 */
public final class PromotionWall {
    static final String RECORD_FILE = "promotion-wall.jsonl";

    private PromotionWall() {}

    public static void show(Context context, String appKey, String orientation, boolean closeButton) {
        if (context == null) {
            return;
        }
        new JsonLines().put("call", "show").put("key", appKey).put("orientation", orientation)
                .put("closeButton", closeButton).put("package", context.getPackageName())
                .appendTo(context.getFilesDir(), RECORD_FILE);
    }
}
