package com.corvane.quillet;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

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
    // Each call copies a 1 MiB text out of the JVM; a copy that is never given back stays in
    // memory, so 1000 calls without release would grow the process by about 1 GiB.
    char[] big = new char[1 << 20];
    Arrays.fill(big, 'p');
    String path = new String(big);
    for (int i = 0; i < 50; ++i) QuilletExporter.QltDllPrepPlusCreator(path, path);
    long before = residentKilobytes();
    for (int i = 0; i < 1000; ++i) {
      QuilletExporter.QltDllPrep(path);
      QuilletExporter.QltDllPrepPlusCreator(path, path);
      assertEquals(2, QuilletExporter.QltDllConv(0, path, path));
      if (i % 100 == 0) QuilletExporter.QltDllReset();
    }
    long grown = residentKilobytes() - before;
    assertTrue("the process grew by " + grown + " KiB", grown < 200 * 1024);
  }
}
