package com.corvane.quillet;

/**
 * Java access to the quillet library: prepares conversion jobs, converts a job's text file into
 * a handheld database and queues it for a handheld user, and reads the library's status.
 *
 * <p>The methods are thin layers over the library's exported functions and share its
 * process-wide state (the job list and the last-error cell) with every other caller in the
 * process: call them from one thread at a time. Java texts reach the library as their modified
 * UTF-8 bytes, without any other conversion.
 *
 * <p>A {@code null} text argument never reaches the library: such a call throws
 * {@link NullPointerException} and does nothing else.
 */
public final class QuilletExporter {
  static {
    System.loadLibrary("quillet");
  }

  private QuilletExporter() {}

  /**
   * Reads the name of one handheld user known to the desktop software.
   *
   * @param index the user's number, counted from 0
   * @return the user's name (at most 49 bytes of it), or an empty string when the install aide
   *     cannot be loaded, reports no users, or has no user of that number
   */
  public static native String QltGetOnePalmUser(int index);

  /**
   * Prepares a conversion job for a comma-separated text file, with the creator code "Qlt1".
   *
   * @param sourcePath path of the source text file (its first 250 bytes are kept)
   * @return the job's handle, or 0 when no job was made; {@link #QltDllLastError()} then gives 1
   *     for an empty path and 2 when memory ran out
   * @throws NullPointerException if {@code sourcePath} is null
   */
  public static native int QltDllPrep(String sourcePath);

  /**
   * Prepares a conversion job with a creator code of the caller's choice.
   *
   * @param sourcePath path of the source text file (its first 250 bytes are kept)
   * @param creator the database's type and creator code; its first four bytes are kept
   * @return the job's handle, or 0 when no job was made; {@link #QltDllLastError()} then gives 1
   *     for an empty path and 2 when memory ran out
   * @throws NullPointerException if an argument is null
   */
  public static native int QltDllPrepPlusCreator(String sourcePath, String creator);

  /**
   * Converts a prepared job into a database file and queues it for installation on a user's
   * handheld. The database gets twenty fields labelled "field0" to "field19", of type "t" and
   * length "80", no password, and the info text "created by QuilletExport java class". The
   * source's first line is data.
   *
   * @param handle a handle from {@link #QltDllPrep} or {@link #QltDllPrepPlusCreator}
   * @param userName the handheld user to queue the file for (its first 50 bytes are kept)
   * @param databaseName the database's name (the header keeps 31 bytes of it), which is also
   *     the output path: its extension, if any, is replaced by ".pdb"
   * @return 0 on success; 2 for a handle that names no job; -1 for an empty database name; -3
   *     when the source cannot be read; -4 when memory ran out; -5 for more than 65531 records;
   *     -6 when the output cannot be written (an older file of that name is kept); -8 when the
   *     database was written but could not be queued ({@link #QltDllLastError()} then holds the
   *     install aide's code)
   * @throws NullPointerException if {@code userName} or {@code databaseName} is null
   */
  public static native int QltDllConv(int handle, String userName, String databaseName);

  /**
   * Reads the library's last-error cell without changing it.
   *
   * @return the status stored by the last job or install operation
   */
  public static native int QltDllLastError();

  /**
   * Releases every job of the process, including jobs prepared by other callers.
   *
   * @return 0
   */
  public static native int QltDllReset();

  /**
   * Withdraws a file queued for installation.
   *
   * @param first the handheld user's name
   * @param second the name of the queued file
   * @return 0 when withdrawn; -1 when the install aide cannot be loaded; -2 when it reports no
   *     users; -3 when it refuses ({@link #QltDllLastError()} then holds its code)
   * @throws NullPointerException if an argument is null
   */
  public static native int QltDllRemoveInstallFile(String first, String second);
}
