package com.corvane.quillet;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;

/**
 * Runs the exporter class on a real JVM against the native library. The system property
 * quillet.aide names a folder prepared as the handheld desktop's install aide folder, with the
 * users "Ann" and "Bob"; quillet.failing.registry names a registry file whose aide refuses
 * every install (see tests/CMakeLists.txt).
 */
public class QuilletExporterTest {
  private Path work;

  @Before
  public void setUp() throws IOException {
    work = Files.createTempDirectory("quillet-java");
    QuilletExporter.QltDllReset();
  }

  @After
  public void tearDown() throws IOException {
    QuilletExporter.QltDllReset();
    try (var files = Files.walk(work)) {
      files.sorted((a, b) -> b.compareTo(a)).forEach(p -> p.toFile().delete());
    }
  }

  private Path source(String name, String text) throws IOException {
    Path p = work.resolve(name);
    Files.write(p, text.getBytes(StandardCharsets.ISO_8859_1));
    return p;
  }

  @Test
  public void prepMakesDistinctJobsAndReportsAMissingPath() throws IOException {
    String path = source("a.csv", "1,2\r\n").toString();
    int first = QuilletExporter.QltDllPrep(path);
    int second = QuilletExporter.QltDllPrep(path);
    assertNotEquals(0, first);
    assertNotEquals(0, second);
    assertNotEquals(first, second);
    assertEquals(0, QuilletExporter.QltDllLastError());
    assertEquals(0, QuilletExporter.QltDllPrep(""));
    assertEquals(1, QuilletExporter.QltDllLastError());
    assertEquals(0, QuilletExporter.QltDllPrepPlusCreator("", "ABCD"));
    assertEquals(1, QuilletExporter.QltDllLastError());
    assertNotEquals(0, QuilletExporter.QltDllPrepPlusCreator(path, "ABCD"));
    assertEquals(0, QuilletExporter.QltDllLastError());
  }

  @Test
  public void resetReturnsZeroAlsoWithoutJobs() {
    assertEquals(0, QuilletExporter.QltDllReset());
    assertEquals(0, QuilletExporter.QltDllReset());
    assertEquals(0, QuilletExporter.QltDllLastError());
  }

  @Test
  public void nullTextsThrowAndReachNothing() {
    List<Runnable> calls =
        Arrays.asList(
            () -> QuilletExporter.QltDllPrep(null),
            () -> QuilletExporter.QltDllPrepPlusCreator(null, "Qlt1"),
            () -> QuilletExporter.QltDllPrepPlusCreator("x.csv", null),
            () -> QuilletExporter.QltDllConv(1, null, "db"),
            () -> QuilletExporter.QltDllConv(1, "Ann", null),
            () -> QuilletExporter.QltDllRemoveInstallFile(null, "x.pdb"),
            () -> QuilletExporter.QltDllRemoveInstallFile("Ann", null));
    for (Runnable call : calls) {
      QuilletExporter.QltDllPrep(""); // leaves 1 in the last-error cell
      try {
        call.run();
        fail("a null text must throw");
      } catch (NullPointerException expected) {
        assertEquals("the library was not called", 1, QuilletExporter.QltDllLastError());
      }
    }
  }

  private static long residentKilobytes() throws IOException {
    for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
      if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
    }
    throw new IOException("no VmRSS in /proc/self/status");
  }

  @Test
  public void manyCallsHoldNoText() throws IOException {
    // Each call copies 1 MiB texts out of the JVM; a copy that is never given back stays in
    // memory, so these calls without release would grow the process by over 1 GiB.
    char[] big = new char[1 << 20];
    Arrays.fill(big, 'p');
    String path = new String(big);
    for (int i = 0; i < 50; ++i) QuilletExporter.QltDllPrepPlusCreator(path, path);
    long before = residentKilobytes();
    for (int i = 0; i < 300; ++i) {
      QuilletExporter.QltDllPrep(path);
      QuilletExporter.QltDllPrepPlusCreator(path, path);
      assertEquals(2, QuilletExporter.QltDllConv(0, path, path));
      if (i % 50 == 0) QuilletExporter.QltDllReset();
    }
    long grown = residentKilobytes() - before;
    assertTrue("the process grew by " + grown + " KiB", grown < 200 * 1024);
  }

  /** The parts of a written database file that the tests look at. */
  private static final class Database {
    final byte[] bytes;

    Database(Path path) throws IOException {
      bytes = Files.readAllBytes(path);
    }

    int u16(int at) {
      return ((bytes[at] & 0xFF) << 8) | (bytes[at + 1] & 0xFF);
    }

    int u32(int at) {
      return (u16(at) << 16) | u16(at + 2);
    }

    byte[] name() {
      int end = 0;
      while (end < 32 && bytes[end] != 0) ++end;
      return Arrays.copyOf(bytes, end);
    }

    int recordCount() {
      return u16(76);
    }

    /** The texts of the record at a list position (0 labels, 1 preferences, 2 types, ...). */
    List<String> fields(int position) {
      int at = u32(78 + 8 * position);
      byte[] marker = {(byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 1, (byte) 0xFF, 0};
      assertArrayEquals(marker, Arrays.copyOfRange(bytes, at, at + 6));
      at += 7;
      java.util.ArrayList<String> texts = new java.util.ArrayList<>();
      while (at < bytes.length && (bytes[at] & 0xFF) == texts.size()) {
        int start = ++at;
        while (bytes[at] != 0) ++at;
        texts.add(new String(bytes, start, at - start, StandardCharsets.ISO_8859_1));
        ++at;
      }
      return texts;
    }
  }

  private static List<String> repeated(String text, int count) {
    return java.util.Collections.nCopies(count, text);
  }

  private static final Path AIDE = Path.of(System.getProperty("quillet.aide", "aide"));

  @Test
  public void convertsWithTheFixedSettingsAndQueuesTheFileForTheUser() throws IOException {
    int job = QuilletExporter.QltDllPrep(source("shop.csv", "milk,2\r\nbread,,x\r\n").toString());
    String name = "shop-" + System.nanoTime();
    assertEquals(0, QuilletExporter.QltDllConv(job, "Ann", name));
    assertEquals(0, QuilletExporter.QltDllLastError());

    Path written = Path.of(name + ".pdb");
    Database db = new Database(written);
    assertArrayEquals(name.getBytes(StandardCharsets.US_ASCII), db.name());
    assertEquals(4 + 2, db.recordCount());
    java.util.ArrayList<String> labels = new java.util.ArrayList<>();
    for (int i = 0; i < 20; ++i) labels.add("field" + i);
    assertEquals(labels, db.fields(0));
    List<String> preferences = new java.util.ArrayList<>(repeated("", 20));
    preferences.set(0, "created by QuilletExport java class");
    assertEquals("no password", preferences, db.fields(1));
    assertEquals(repeated("t", 20), db.fields(2));
    assertEquals(repeated("80", 20), db.fields(3));
    List<String> first = new java.util.ArrayList<>(repeated("", 20));
    first.set(0, "milk");
    first.set(1, "2");
    assertEquals("the first line is data", first, db.fields(4));
    List<String> second = new java.util.ArrayList<>(repeated("", 20));
    second.set(0, "bread");
    second.set(2, "x");
    assertEquals(second, db.fields(5));
    assertEquals(0x516C7431, db.u32(60));
    assertEquals(0x516C7431, db.u32(64));

    Path queued = AIDE.resolve("Ann").resolve("Install").resolve(name + ".pdb");
    assertArrayEquals("queued for Ann", Files.readAllBytes(written), Files.readAllBytes(queued));
    assertEquals(0, QuilletExporter.QltDllRemoveInstallFile("Ann", name + ".pdb"));
    assertTrue("withdrawn", !Files.exists(queued));
    assertEquals(-3, QuilletExporter.QltDllRemoveInstallFile("Ann", name + ".pdb"));
    assertNotEquals("the aide's own code", 0, QuilletExporter.QltDllLastError());
    Files.delete(written);
  }

  @Test
  public void aFailedInstallGivesMinus8AndLeavesTheDatabase() throws IOException {
    int job = QuilletExporter.QltDllPrep(source("a.csv", "1\r\n").toString());
    String name = "refused-" + System.nanoTime();
    assertEquals(-8, QuilletExporter.QltDllConv(job, "Cy", name));
    assertEquals("the aide's code for a queue it cannot write", 5, QuilletExporter.QltDllLastError());
    assertTrue(Files.exists(Path.of(name + ".pdb")));
    Files.delete(Path.of(name + ".pdb"));
  }

  @Test
  public void aHandleFromBeforeAResetNamesNoJob() throws IOException {
    int job = QuilletExporter.QltDllPrep(source("a.csv", "1\r\n").toString());
    assertEquals(0, QuilletExporter.QltDllReset());
    String name = "stale-" + System.nanoTime();
    assertEquals(2, QuilletExporter.QltDllConv(job, "Ann", name));
    assertEquals(2, QuilletExporter.QltDllLastError());
    assertTrue(!Files.exists(Path.of(name + ".pdb")));
  }

  @Test
  public void anEmptyDatabaseNameIsRefusedAndWritesNothing() throws IOException {
    int job = QuilletExporter.QltDllPrep(source("a.csv", "1\r\n").toString());
    boolean before = Files.exists(Path.of("quillet.pdb"));
    assertEquals(-1, QuilletExporter.QltDllConv(job, "Ann", ""));
    assertEquals(0, QuilletExporter.QltDllLastError());
    assertEquals(before, Files.exists(Path.of("quillet.pdb")));
  }

  @Test
  public void theCreatorFormKeepsFourCharactersOfTheCode() throws IOException {
    int job = QuilletExporter.QltDllPrepPlusCreator(source("a.csv", "1\r\n").toString(), "ABCDEF");
    assertNotEquals(0, job);
    String name = "creator-" + System.nanoTime();
    assertEquals(0, QuilletExporter.QltDllConv(job, "Bob", name));
    Database db = new Database(Path.of(name + ".pdb"));
    assertEquals(0x41424344, db.u32(60));
    assertEquals(0x41424344, db.u32(64));
    Files.delete(Path.of(name + ".pdb"));
  }

  @Test
  public void aLongNameKeeps31CharactersInTheHeaderAndTheWholeTextAsThePath() throws IOException {
    int job = QuilletExporter.QltDllPrep(source("a.csv", "1\r\n").toString());
    String name = "long-" + System.nanoTime() + "-" + "n".repeat(40);
    assertEquals(0, QuilletExporter.QltDllConv(job, "Bob", name));
    Database db = new Database(Path.of(name + ".pdb"));
    assertArrayEquals(name.substring(0, 31).getBytes(StandardCharsets.US_ASCII), db.name());
    Files.delete(Path.of(name + ".pdb"));
  }

  @Test
  public void nonAsciiTextArrivesAsItsModifiedUtf8Bytes() throws IOException {
    int job = QuilletExporter.QltDllPrep(source("a.csv", "1\r\n").toString());
    // An accented e, two bytes in either form, and U+1F600, which modified UTF-8 writes as its
    // two UTF-16 halves of three bytes each where plain UTF-8 takes four bytes.
    String digits = Long.toString(System.nanoTime() % 1_000_000_000L);
    String name = "caf\u00e9\ud83d\ude00" + digits;
    assertEquals(0, QuilletExporter.QltDllConv(job, "Bob", name));
    byte[] nonAscii = {
      (byte) 0xC3, (byte) 0xA9, (byte) 0xED, (byte) 0xA0, (byte) 0xBD, (byte) 0xED, (byte) 0xB8,
      (byte) 0x80
    };
    ByteArrayOutputStream expected = new ByteArrayOutputStream();
    expected.writeBytes("caf".getBytes(StandardCharsets.US_ASCII));
    expected.writeBytes(nonAscii);
    expected.writeBytes(digits.getBytes(StandardCharsets.US_ASCII));
    try (var files = Files.list(Path.of("."))) {
      Path written =
          files.filter(p -> p.getFileName().toString().endsWith(".pdb"))
              .filter(p -> p.getFileName().toString().startsWith("caf"))
              .findFirst()
              .orElseThrow();
      assertArrayEquals(expected.toByteArray(), new Database(written).name());
      Files.delete(written);
    }
  }

  @Test
  public void readsTheNamesOfTheHandheldUsers() {
    assertEquals("Ann", QuilletExporter.QltGetOnePalmUser(0));
    assertEquals("Cy", QuilletExporter.QltGetOnePalmUser(2));
    assertEquals("", QuilletExporter.QltGetOnePalmUser(7));
  }
}
