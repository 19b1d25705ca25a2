package jp.co.brenvik.cleavix;

import java.net.NetworkInterface;
import java.net.SocketException;
import java.util.Enumeration;

/**
 * Whether a network connection is available: an interface other than
 * loopback that is up and has an address. The host's "cleavix.network"
 * setting of "on" or "off" overrides the interfaces (for tests and offline
 * runs).
 */
final class NetworkState {
    private NetworkState() {}

    static boolean available() {
        switch (DesktopSettings.network()) {
            case "on":
                return true;
            case "off":
                return false;
            default:
                return anyInterfaceConnected();
        }
    }

    private static boolean anyInterfaceConnected() {
        try {
            Enumeration<NetworkInterface> interfaces = NetworkInterface.getNetworkInterfaces();
            while (interfaces != null && interfaces.hasMoreElements()) {
                NetworkInterface candidate = interfaces.nextElement();
                if (candidate.isUp() && !candidate.isLoopback() && candidate.getInetAddresses().hasMoreElements()) {
                    return true;
                }
            }
        } catch (SocketException e) {
            System.err.println("activity: cannot list the network interfaces: " + e.getMessage());
        }
        return false;
    }
}
