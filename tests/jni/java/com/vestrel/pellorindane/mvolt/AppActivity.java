package com.vestrel.pellorindane.mvolt;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Stands in for the app's activity: its static methods only note that they were called. */
public final class AppActivity {
    static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    private AppActivity() {}

    public static void getAppVersion() {
        calls.add("getAppVersion");
    }

    public static void JavaCmd(int code, String text) {
        calls.add("JavaCmd " + code + " " + text);
    }

    public static void talkingDataUnlock(int level) {
        calls.add("talkingDataUnlock " + level);
    }

    public static void talkingDataStar(String label, int level) {
        calls.add("talkingDataStar " + label + " " + level);
    }

    public static void explode() {
        calls.add("explode");
        throw new IllegalStateException("the host failed");
    }
}
