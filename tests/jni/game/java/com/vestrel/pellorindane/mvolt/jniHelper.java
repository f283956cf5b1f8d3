package com.vestrel.pellorindane.mvolt;

/** The host's bridge class: the natives the game's library exports. */
public final class jniHelper {
    private jniHelper() {}

    public static native void SendVersion(int code, String version);

    public static native void SendVersionResource(String folder);

    public static native void JavaReturnCode(int type, String text);
}
