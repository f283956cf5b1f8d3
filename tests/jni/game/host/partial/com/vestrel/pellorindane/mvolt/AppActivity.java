package com.vestrel.pellorindane.mvolt;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** An older host: no version request and no star analytics. */
public final class AppActivity {
    static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    static volatile String importDir = "";
    static final String VERSION = "";

    private AppActivity() {}

    public static void JavaCmd(int code, String text) {
        calls.add("JavaCmd " + code + " " + text);
    }

    public static void talkingDataUnlock(int level) {
        calls.add("talkingDataUnlock " + level);
    }
}
