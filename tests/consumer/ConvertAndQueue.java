import com.corvane.quillet.QuilletExporter;

/**
 * Converts a comma-separated file into a database of the same name (with the extension .pdb)
 * and queues it for a handheld user: {@code java ConvertAndQueue SOURCE USER}.
 */
public final class ConvertAndQueue {
  public static void main(String[] args) {
    if (args.length != 2) {
      System.err.println("usage: java ConvertAndQueue SOURCE USER");
      System.exit(2);
    }
    String source = args[0];
    int job = QuilletExporter.QltDllPrep(source);
    if (job == 0) {
      System.err.println(source + ": no job, code " + QuilletExporter.QltDllLastError());
      System.exit(1);
    }
    // The database's name is also its output path: "shop.csv" gives shop.pdb, named "shop.csv".
    int status = QuilletExporter.QltDllConv(job, args[1], source);
    int lastError = QuilletExporter.QltDllLastError();
    QuilletExporter.QltDllReset();
    if (status != 0) {
      System.err.println(source + ": conversion failed with " + status + ", last error " + lastError);
      System.exit(1);
    }
    System.out.println(source + ": converted and queued for " + args[1]);
  }
}
