package com.vestrel.pellorindane.mvolt;

/** Test-only natives: start the game headless, run its frames and look inside. */
final class GameProbe {
    private GameProbe() {}

    static native boolean boot(String dataDir, String assetsDir);

    static native void frames(int n);

    static native boolean ended();

    static native String versionText();

    /** A model property as JSON text. */
    static native String model(String property);

    /** A store entry; -1 when it was never written. */
    static native int storeInt(String key);

    static native boolean storeBool(String key);

    /** The game's analytics and commands, as its screens send them. */
    static native void unlocked(int level);

    static native void starred(int level, String label);

    static native void command(int code, String text);

    /** Every host call the game made: "method signature args... found|missing". */
    static native String[] hostCalls();
}
