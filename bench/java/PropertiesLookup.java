// The lookup of java.util.Properties, measured the way BM_Translate measures ours: the synthetic
// database loaded once, then getProperty over all keys or a hot set of 1,000 keys, in a random
// order fixed before timing. Run by hand (see README.md in this directory); prints ns per lookup.
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Properties;
import java.util.Random;

public final class PropertiesLookup {
  private static long sink;

  // ns per getProperty over `keys`, in the random order of `order`, measured for `seconds`.
  private static double Measure(Properties properties, String[] keys, int[] order, double seconds) {
    final int mask = order.length - 1;
    long lookups = 0;
    long start = System.nanoTime();
    long end = start + (long) (seconds * 1e9);
    long now;
    int next = 0;
    do {
      for (int i = 0; i < 100_000; ++i) {
        String text = properties.getProperty(keys[order[next++ & mask]]);
        sink += text.length();
      }
      lookups += 100_000;
      now = System.nanoTime();
    } while (now < end);
    return (double) (now - start) / lookups;
  }

  public static void main(String[] args) throws IOException {
    if (args.length != 1) {
      System.err.println("usage: java PropertiesLookup FILE.properties");
      System.exit(2);
    }
    Properties properties = new Properties();
    try (InputStream in = new FileInputStream(args[0])) {
      properties.load(in);
    }
    List<String> all = new ArrayList<>(properties.stringPropertyNames());
    Collections.sort(all);
    Collections.shuffle(all, new Random(1));
    Random random = new Random(2);
    int[] order = new int[1 << 20];
    for (String set : new String[] {"all_keys", "hot_keys"}) {
      List<String> chosen = set.equals("hot_keys") ? all.subList(0, 1000) : all;
      // Fresh String objects, as a caller's keys would be: their hash is computed at the first
      // lookup and kept in the String, as Java does.
      String[] keys = new String[chosen.size()];
      for (int i = 0; i < keys.length; ++i) keys[i] = new String(chosen.get(i).toCharArray());
      for (int i = 0; i < order.length; ++i) order[i] = random.nextInt(keys.length);
      Measure(properties, keys, order, 2.0);  // warm-up: the JIT compiles the loop
      double best = Double.MAX_VALUE;
      for (int run = 0; run < 3; ++run) best = Math.min(best, Measure(properties, keys, order, 1.0));
      System.out.printf("getProperty/%s (%d keys): %.1f ns per lookup%n", set, keys.length, best);
    }
    if (sink == 42) System.out.println();
  }
}
