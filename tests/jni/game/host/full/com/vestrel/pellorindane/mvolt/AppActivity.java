package com.vestrel.pellorindane.mvolt;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Stands in for the app's activity: notes every call and answers the version request. */
public final class AppActivity {
    static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    /** The folder reported with the version, as a host does for the data import. */
    static volatile String importDir = "";
    static final String VERSION = "1.0.3";

    private AppActivity() {}

    public static void getAppVersion() {
        calls.add("getAppVersion");
        jniHelper.SendVersionResource(importDir);
        jniHelper.SendVersion(103, VERSION);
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
}
