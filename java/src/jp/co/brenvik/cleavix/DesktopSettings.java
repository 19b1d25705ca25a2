package jp.co.brenvik.cleavix;

import java.io.File;

/**
 * What the desktop host tells the activity, as system properties of the
 * embedded machine. Read on every use, so that a host (or a test) may change
 * them while the machine runs.
 */
public final class DesktopSettings {
    /** The writable data directory; the activity's records go there. */
    public static final String DATA_DIRECTORY = "cleavix.dataDir";
    /** "on", "off" or "auto" (the machine's interfaces decide). */
    public static final String NETWORK = "cleavix.network";
    /** Overrides the build's version name when set and not empty. */
    public static final String VERSION_NAME = "cleavix.versionName";
    /** The window size in pixels. */
    public static final String WINDOW_WIDTH = "cleavix.windowWidth";
    public static final String WINDOW_HEIGHT = "cleavix.windowHeight";
    /** The program that opens web pages; default: xdg-open from PATH. */
    public static final String BROWSER_OPENER = "cleavix.browserOpener";

    private DesktopSettings() {}

    /** Null when the host named no data directory. */
    static File dataDirectory() {
        String path = System.getProperty(DATA_DIRECTORY, "");
        return path.isEmpty() ? null : new File(path);
    }

    static String network() {
        return System.getProperty(NETWORK, "auto");
    }

    static String versionName() {
        String name = System.getProperty(VERSION_NAME, "");
        return name.isEmpty() ? BuildInfo.VERSION_NAME : name;
    }

    static float windowWidth() {
        return number(WINDOW_WIDTH);
    }

    static float windowHeight() {
        return number(WINDOW_HEIGHT);
    }

    static String browserOpener() {
        return System.getProperty(BROWSER_OPENER, "");
    }

    private static float number(String property) {
        try {
            float value = Float.parseFloat(System.getProperty(property, "0"));
            return Float.isFinite(value) && value > 0 ? value : 0f;
        } catch (NumberFormatException e) {
            return 0f;
        }
    }
}
