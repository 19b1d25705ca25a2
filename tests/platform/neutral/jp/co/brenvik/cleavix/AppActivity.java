package jp.co.brenvik.cleavix;

/** An activity that provides none of the methods the native bridge calls. */
public final class AppActivity {
    private AppActivity() {}
}
