package com.vestrel.pellorindane.mvolt;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.List;

/**
 * Loads the game's library into a real VM and checks the bridge both ways: the host's calls reach
 * the game's state on its main thread, and the game's calls reach the host with their arguments.
 * With -Dgametest.host=partial the host lacks some methods, which the game must skip. Exits with
 * status 1 when any check fails.
 */
public final class GameTestMain {
    private static int failures = 0;
    private static final boolean FULL = !"partial".equals(System.getProperty("gametest.host"));
    private static final List<Path> folders = new ArrayList<>();

    private GameTestMain() {}

    private static void expect(String what, Object actual, Object expected) {
        if (!expected.equals(actual)) {
            failures++;
            System.out.println("FAIL " + what + "\n  expected: " + expected + "\n  actual:   " + actual);
        }
    }

    private static Path folder(String prefix) throws IOException {
        Path dir = Files.createTempDirectory(prefix);
        folders.add(dir);
        return dir;
    }

    private static void removeFolders() throws IOException {
        for (Path dir : folders) {
            try (var files = Files.walk(dir)) {
                for (Path p : files.sorted((a, b) -> b.compareTo(a)).toList())
                    Files.delete(p);
            }
        }
    }

    private static String base64(String text) {
        return Base64.getEncoder().encodeToString(text.getBytes(StandardCharsets.UTF_8));
    }

    /** Progress another installation left: slot 18 (levels open) is 12, slot 19 (props) is 5. */
    private static Path importFolder() throws IOException {
        Path dir = folder("tidy-import");
        String xml = "<root><MyGame18>" + base64("12") + "</MyGame18><MyGame19>" + base64("5")
                + "</MyGame19></root>";
        Files.writeString(dir.resolve("gameUpdate.xml"), xml);
        return dir;
    }

    private static void startUp() throws IOException {
        AppActivity.importDir = importFolder().toString();
        Path data = folder("tidy-data");
        expect("boot", GameProbe.boot(data.toString(), System.getProperty("gametest.assets")), true);
        GameProbe.frames(3);
        expect("host calls at start-up", List.copyOf(AppActivity.calls),
                FULL ? List.of("getAppVersion", "JavaCmd 3 ") : List.of("JavaCmd 3 "));
        expect("version text", GameProbe.versionText(), AppActivity.VERSION);
        // The folder came with the version answer, in time for the main menu's import.
        expect("imported unlock", GameProbe.model("Unboxlocknum"), FULL ? "12" : "1");
        expect("imported props", GameProbe.model("PropNum"), FULL ? "5" : "3");
    }

    /** The host calls in from a thread of its own while the game runs frames. */
    private static void hostThreadWhileFramesRun() throws InterruptedException {
        Thread host = new Thread(() -> {
            for (int i = 0; i <= 500; i++)
                jniHelper.JavaReturnCode(2, Integer.toString(i));
            jniHelper.JavaReturnCode(3, "12");
            jniHelper.JavaReturnCode(4, "44");
            jniHelper.JavaReturnCode(5, "false");
            jniHelper.JavaReturnCode(6, "66");
            jniHelper.JavaReturnCode(1, "x");
            jniHelper.JavaReturnCode(99, "ignored");
            jniHelper.SendVersion(0, "2.0.1 \u00fc\ud83d\ude00");
            jniHelper.SendVersionResource(null);
        });
        host.start();
        while (host.isAlive())
            GameProbe.frames(1);
        host.join();
        GameProbe.frames(1);
        expect("clock", GameProbe.model("CurrentTime"), "500");
        expect("advertisement spacing", GameProbe.storeInt("timeFor2Ad"), 12);
        expect("results advertisement", GameProbe.storeInt("adTime3"), 44);
        expect("review advertisements", GameProbe.storeBool("isHaveReviewAd"), false);
        expect("continue advertisement", GameProbe.storeInt("adTime1"), 66);
        expect("advertisement watched", GameProbe.model("IsLookAddSuccess"), "true");
        expect("new version text", GameProbe.versionText(), "2.0.1 \u00fc\ud83d\ude00");
        expect("still running", GameProbe.ended(), false);

        // A call from another thread waits for the main thread's next frame.
        Thread late = new Thread(() -> jniHelper.JavaReturnCode(2, "777"));
        late.start();
        late.join();
        expect("clock before the frame", GameProbe.model("CurrentTime"), "500");
        GameProbe.frames(1);
        expect("clock after the frame", GameProbe.model("CurrentTime"), "777");
    }

    private static void gameCallsTheHost() {
        AppActivity.calls.clear();
        GameProbe.unlocked(4);
        GameProbe.command(1, "7");
        String longLabel = "1.0.3_star5_" + "x".repeat(150);
        GameProbe.starred(5, longLabel);
        String cut = longLabel.substring(0, 99);
        List<String> expected = FULL
                ? List.of("talkingDataUnlock 4", "JavaCmd 1 7", "talkingDataStar " + cut + " 5")
                : List.of("talkingDataUnlock 4", "JavaCmd 1 7");
        expect("game calls", List.copyOf(AppActivity.calls), expected);
        String[] all = GameProbe.hostCalls();
        List<String> last = Arrays.asList(all).subList(all.length - 3, all.length);
        String star = "talkingDataStar (Ljava/lang/String;I)V " + cut + " 5 ";
        expect("recorded calls", last, List.of("talkingDataUnlock (I)V 4 found",
                "JavaCmd (ILjava/lang/String;)V 1 7 found", star + (FULL ? "found" : "missing")));
        expect("version request", all[0], "getAppVersion ()V " + (FULL ? "found" : "missing"));
    }

    private static void hostEndsTheApp() {
        jniHelper.JavaReturnCode(7, "");
        GameProbe.frames(1);
        expect("ended", GameProbe.ended(), true);
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("tidygame_jni");
        System.loadLibrary("tidygame_jni_probe");
        startUp();
        hostThreadWhileFramesRun();
        gameCallsTheHost();
        hostEndsTheApp();
        removeFolders();
        String host = FULL ? "full host" : "partial host";
        System.out.println(failures == 0 ? "game bridge, " + host + ": all checks passed"
                                         : failures + " checks failed (" + host + ")");
        System.exit(failures == 0 ? 0 : 1);
    }
}
