package jp.co.brenvik.cleavix;

import java.io.File;
import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.util.Locale;

/**
 * Opens web pages with the desktop's opener. Links come from downloaded
 * master data, so only absolute http and https addresses with a host are
 * opened; intent:, file:, javascript: and the rest are refused. The opener
 * is started as a process of its own with the address as its one argument:
 * no shell ever sees the address. Each request is recorded in
 * "browser.jsonl" with its outcome.
 */
final class WebPageOpener {
    static final String RECORD_FILE = "browser.jsonl";

    private WebPageOpener() {}

    static boolean isOpenable(String address) {
        if (address == null || address.isEmpty()) {
            return false;
        }
        for (int i = 0; i < address.length(); i++) {
            char c = address.charAt(i);
            if (c <= 0x20 || c == 0x7f) {
                return false;
            }
        }
        try {
            URI uri = new URI(address);
            String scheme = uri.getScheme();
            if (scheme == null || uri.isOpaque()) {
                return false;
            }
            String lower = scheme.toLowerCase(Locale.ROOT);
            return (lower.equals("http") || lower.equals("https"))
                    && uri.getRawAuthority() != null && !uri.getRawAuthority().isEmpty();
        } catch (URISyntaxException e) {
            return false;
        }
    }

    static void open(String address) {
        if (!isOpenable(address)) {
            record(address, "refused");
            return;
        }
        String opener = findOpener();
        if (opener == null) {
            record(address, "no opener");
            return;
        }
        try {
            new ProcessBuilder(opener, address)
                    .redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")))
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            record(address, "opened");
        } catch (IOException e) {
            record(address, "failed: " + e.getMessage());
        }
    }

    private static String findOpener() {
        String configured = DesktopSettings.browserOpener();
        if (!configured.isEmpty()) {
            return configured;
        }
        String path = System.getenv("PATH");
        if (path == null) {
            return null;
        }
        for (String folder : path.split(File.pathSeparator)) {
            File candidate = new File(folder, "xdg-open");
            if (!folder.isEmpty() && candidate.canExecute()) {
                return candidate.getPath();
            }
        }
        return null;
    }

    private static void record(String address, String outcome) {
        new JsonLines().put("url", address).put("outcome", outcome).record(RECORD_FILE);
    }
}
