package android.content;

import java.io.File;

/**
 * Desktop stand-in for the mobile platform's context type, so that the
 * activity's getContext() keeps the signature that the SDK bridges look up.
 * It offers what those bridges use here: the app's files directory.
 */
public class Context {
    private final File filesDir;

    public Context(File filesDir) {
        this.filesDir = filesDir;
    }

    /** The app's writable directory; null when the host set none. */
    public File getFilesDir() {
        return filesDir;
    }

    public String getPackageName() {
        return "jp.co.brenvik.cleavix";
    }
}
