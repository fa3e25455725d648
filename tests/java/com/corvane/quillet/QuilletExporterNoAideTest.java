package com.corvane.quillet;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

/** Runs in a process whose registry and search path lead to no install aide. */
public class QuilletExporterNoAideTest {
  @Test
  public void withoutAnAideTheUserIsEmptyAndWithdrawingFails() {
    assertEquals("", QuilletExporter.QltGetOnePalmUser(0));
    assertEquals(-1, QuilletExporter.QltDllRemoveInstallFile("Ann", "shop.pdb"));
    assertEquals(-1, QuilletExporter.QltDllLastError());
  }
}
