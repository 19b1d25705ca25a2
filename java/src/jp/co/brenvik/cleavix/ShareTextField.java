package jp.co.brenvik.cleavix;

/**
 * The share dialog's text-input field. The desktop has no native field over
 * the game view, so it keeps the field's rectangle, text and visibility (the
 * text is what the share sends) and records each change in
 * "text-field.jsonl".
 */
final class ShareTextField {
    static final String RECORD_FILE = "text-field.jsonl";

    private static String text = "";
    private static boolean visible = false;

    private ShareTextField() {}

    static synchronized void create(float x, float top, float width, float height, String initialText) {
        text = initialText == null ? "" : initialText;
        visible = true;
        new JsonLines().put("call", "initTextField").put("x", x).put("y", top).put("width", width)
                .put("height", height).put("text", text).record(RECORD_FILE);
    }

    static synchronized void setText(String newText) {
        text = newText == null ? "" : newText;
        new JsonLines().put("call", "setTextFieldString").put("text", text).record(RECORD_FILE);
    }

    static synchronized void setVisible(boolean shown) {
        visible = shown;
        new JsonLines().put("call", "setTextFieldVisible").put("visible", visible).record(RECORD_FILE);
    }

    static synchronized String text() {
        return text;
    }

    static void closeKeyboard() {
        new JsonLines().put("call", "deleteKeyboard").record(RECORD_FILE);
    }
}
