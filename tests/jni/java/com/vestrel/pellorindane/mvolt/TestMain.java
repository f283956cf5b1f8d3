package com.vestrel.pellorindane.mvolt;

import java.util.Arrays;
import java.util.List;

/** Runs the JNI bridge checks; exits with status 1 when any of them fails. */
public final class TestMain {
    private static int failures = 0;

    private TestMain() {}

    private static void expect(String what, Object actual, Object expected) {
        if (!expected.equals(actual)) {
            failures++;
            System.out.println("FAIL " + what + "\n  expected: " + expected + "\n  actual:   " + actual);
        }
    }

    private static void hostCalls() {
        String found = "[true, true, true, true, false, false, false, false, true, true]";
        List<String> calls = List.of("getAppVersion", "JavaCmd 1 7", "talkingDataUnlock 3",
                "talkingDataStar 1.0_star6 \u00fc\ud83d\ude00\ufffd 6", "explode", "getAppVersion");
        // The native thread goes first, so it looks the classes up itself.
        for (boolean onNativeThread : new boolean[] {true, false}) {
            String where = onNativeThread ? " (native thread)" : " (Java thread)";
            AppActivity.calls.clear();
            expect("found" + where, Arrays.toString(NativeProbe.callHost(onNativeThread)), found);
            expect("calls" + where, List.copyOf(AppActivity.calls), calls);
        }
    }

    private static void callbacksReachTheMainThread() throws InterruptedException {
        Thread host = new Thread(() -> {
            NativeProbe.deliver(1, "7");
            NativeProbe.deliver(5, "fa\u0000lse \ud83d\ude00");
        });
        host.start();
        host.join();
        expect("handled before the frame", List.of(NativeProbe.handled()), List.of());
        NativeProbe.frame();
        expect("handled after the frame", List.of(NativeProbe.handled()),
                List.of("JavaReturnCode|1|7", "JavaReturnCode|5|fa\u0000lse \ud83d\ude00"));
    }

    private static void textsSurviveTheTrip() {
        String[][] cases = {
            {"", ""},
            {"plain", "plain"},
            {"\u00fc\u20ac\ud83d\ude00", "\u00fc\u20ac\ud83d\ude00"},
            {"a\u0000b", "a\u0000b"},
            {"x".repeat(100_000), "x".repeat(100_000)},
            {"\ud800lone", "\ufffdlone"},
            {"end\udc00", "end\ufffd"},
        };
        for (String[] c : cases)
            expect("round trip of a " + c[0].length() + "-char text", NativeProbe.roundTrip(c[0]), c[1]);
        expect("round trip of null", NativeProbe.roundTrip(null), "");
    }

    public static void main(String[] args) throws InterruptedException {
        System.loadLibrary("stage_jni_probe");
        hostCalls();
        callbacksReachTheMainThread();
        textsSurviveTheTrip();
        System.out.println(failures == 0 ? "JNI bridge: all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
