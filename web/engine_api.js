// The module's calls on bytes, joined to the generated loader (--post-js) so that the page and
// the Node package share them. Each call works in a folder of its own in the module's file
// system, named by the file the caller gave, so that the library's messages and the database's
// default name are those the command-line tool gives for a file of that name; the folder goes
// when the call ends.

var quilletJobs = 0;

function quilletFileName(given, fallback) {
  var name = String(given || '').split(/[\\/]/).pop();
  return name === '' || name === '.' || name === '..' ? fallback : name;
}

function quilletRemoveTree(path) {
  FS.readdir(path).forEach(function (entry) {
    if (entry === '.' || entry === '..') return;
    var inner = path + '/' + entry;
    if (FS.isDir(FS.stat(inner).mode)) {
      quilletRemoveTree(inner);
    } else {
      FS.unlink(inner);
    }
  });
  FS.rmdir(path);
}

function quilletInFolder(work) {
  var folder = '/job' + ++quilletJobs;
  FS.mkdir(folder);
  var previous = FS.cwd();
  FS.chdir(folder);
  try {
    return work();
  } finally {
    FS.chdir(previous);
    quilletRemoveTree(folder);
  }
}

function quilletBytes(bytes) {
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  if (ArrayBuffer.isView(bytes)) return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (typeof bytes === 'string') return new TextEncoder().encode(bytes);
  throw new TypeError('give the file as a Uint8Array, an ArrayBuffer or a string');
}

// Converts the text in bytes: { database, report }, database the .pdb's bytes (null unless
// report.result is 0) and report what the library found and said.
Module['convert'] = function (bytes, options) {
  options = Object.assign({}, options || {});
  return quilletInFolder(function () {
    var source = quilletFileName(options.fileName, 'source.csv');
    FS.writeFile(source, quilletBytes(bytes));
    delete options.output;
    delete options.passwordFile;
    options.source = source;
    var report = Module['convertFile'](options);
    var database = report.result === 0 ? FS.readFile(report.written) : null;
    return { database: database, report: report };
  });
};

// Reads a database: its name, type, creator, attributes, info, fields and records (up to
// options.limit), or result and message when it cannot be read. The bytes and the device's
// set are kept on the result, unlisted, for csv.
Module['read'] = function (bytes, options) {
  options = Object.assign({}, options || {});
  var kept = quilletBytes(bytes);
  var result = quilletInFolder(function () {
    var path = quilletFileName(options.fileName, 'database.pdb');
    FS.writeFile(path, kept);
    delete options.raw;
    options.path = path;
    return Module['readFile'](options);
  });
  Object.defineProperty(result, 'bytes', { value: kept, enumerable: false });
  Object.defineProperty(result, 'deviceEncoding', { value: options.deviceEncoding, enumerable: false });
  return result;
};

// The records of what read gave as comma-separated text, labels first, as `quillet dump --csv`
// writes it (the library writes it): a string, UTF-8 itself.
Module['csv'] = function (database) {
  if (!database || !database.bytes) throw new TypeError('give what read gave');
  return quilletInFolder(function () {
    var path = 'database.pdb';
    FS.writeFile(path, database.bytes);
    var written = Module['csvFile']({ path: path, deviceEncoding: database.deviceEncoding });
    // A damaged record ends the text there, as it ends dump --csv.
    if (written.result === 1) throw new Error(written.message);
    return written.text;
  });
};
