package jp.co.brenvik.cleavix;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.StandardOpenOption;

/**
 * Records of the desktop stand-ins: one JSON object per line, appended to a
 * file of the data directory, so that tests and people can read back what
 * the game asked for. Without a data directory nothing is written.
 */
public final class JsonLines {
    private static final Object FILE_LOCK = new Object();
    private final StringBuilder line = new StringBuilder("{");

    public JsonLines put(String key, String value) {
        return key(key).quoted(value == null ? "" : value);
    }

    public JsonLines put(String key, long value) {
        key(key).line.append(value);
        return this;
    }

    public JsonLines put(String key, double value) {
        key(key).line.append(Double.isFinite(value) ? Double.toString(value) : "null");
        return this;
    }

    public JsonLines put(String key, boolean value) {
        key(key).line.append(value);
        return this;
    }

    @Override
    public String toString() {
        return line + "}";
    }

    /** Appends this object as one line to `fileName` in `directory`. */
    public void appendTo(File directory, String fileName) {
        if (directory == null) {
            return;
        }
        byte[] bytes = (this + "\n").getBytes(StandardCharsets.UTF_8);
        synchronized (FILE_LOCK) {
            try {
                Files.createDirectories(directory.toPath());
                Files.write(new File(directory, fileName).toPath(), bytes,
                        StandardOpenOption.CREATE, StandardOpenOption.APPEND);
            } catch (IOException e) {
                System.err.println("activity: cannot record to " + fileName + ": " + e.getMessage());
            }
        }
    }

    /** Appends to the data directory that the host named. */
    public void record(String fileName) {
        appendTo(DesktopSettings.dataDirectory(), fileName);
    }

    private JsonLines key(String key) {
        if (line.length() > 1) {
            line.append(',');
        }
        quoted(key).line.append(':');
        return this;
    }

    private JsonLines quoted(String text) {
        line.append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': line.append("\\\""); break;
                case '\\': line.append("\\\\"); break;
                case '\n': line.append("\\n"); break;
                case '\r': line.append("\\r"); break;
                case '\t': line.append("\\t"); break;
                default:
                    if (c < 0x20) {
                        line.append(String.format("\\u%04x", (int) c));
                    } else {
                        line.append(c);
                    }
            }
        }
        line.append('"');
        return this;
    }
}
