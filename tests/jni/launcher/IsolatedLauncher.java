import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Runs a main class from a class folder under a class loader of its own, the way an app's classes
 * live apart from the system classes: FindClass on a thread started in native code cannot see
 * them, so the native side has to go through the loader it captured when it was loaded.
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Exception {
        URL classes = Path.of(args[0]).toUri().toURL();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {classes})) {
            Method main = loader.loadClass(args[1]).getMethod("main", String[].class);
            main.invoke(null, (Object) new String[0]);
        }
    }
}
