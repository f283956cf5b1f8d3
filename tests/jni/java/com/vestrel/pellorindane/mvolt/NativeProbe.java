package com.vestrel.pellorindane.mvolt;

/** The natives of the probe library. */
final class NativeProbe {
    private NativeProbe() {}

    /** Makes the native side call the host methods, on this thread or on a thread of its own. */
    static native boolean[] callHost(boolean onNativeThread);

    /** A host callback, as the app's natives receive it: queued for the main thread. */
    static native void deliver(int type, String text);

    /** Runs one frame of the stage, which drains the queued host callbacks. */
    static native void frame();

    /** The host callbacks handled so far, as "method|arg|arg". */
    static native String[] handled();

    /** The text taken into native code and made into a Java string again. */
    static native String roundTrip(String text);
}
