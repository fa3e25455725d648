// The page: a CSV file in, its database out, and a database shown, all by the engine loaded
// beside it (quillet-engine.js); nothing leaves the page. Every change of a setting converts
// the file again, so the table shows what the database will hold and a refusal shows at once.
'use strict';

(function () {
  var SINGLE_BYTE_SETS = [
    ['Windows-1252', 'Western European'], ['Windows-1250', 'Central European'],
    ['Windows-1251', 'Cyrillic'], ['Windows-1253', 'Greek'], ['Windows-1254', 'Turkish'],
    ['Windows-1256', 'Arabic'], ['Windows-1257', 'Baltic'], ['ISO-8859-1', 'Latin-1'], ['ISO-8859-2', 'Latin-2'],
    ['ISO-8859-5', 'Cyrillic'], ['ISO-8859-7', 'Greek'], ['ISO-8859-9', 'Turkish'],
    ['ISO-8859-15', 'Latin-9'], ['IBM437', 'DOS'], ['IBM850', 'DOS Western'],
    ['KOI8-R', 'Russian'], ['KOI8-U', 'Ukrainian']
  ];
  var SOURCE_SETS = [['UTF-8', 'Unicode'], ['UTF-16LE', 'Unicode'], ['UTF-16BE', 'Unicode']]
    .concat(SINGLE_BYTE_SETS);
  var TYPES = [
    ['t', 't: text'], ['T', 'T: text, sorted'], ['I', 'I: integer'], ['F', 'F: float'],
    ['B', 'B: yes/no'], ['D', 'D: date'], ['d', 'd: time'], ['L', 'L: list']
  ];
  var ORIGINS = ['given', 'found', 'assumed', 'from its byte-order mark'];
  var LINE_ENDS = ['a single line without an end', 'CR LF', 'LF', 'CR', 'mixed'];
  var SEPARATORS = { ',': 'comma', ';': 'semicolon', '\t': 'tab', '|': 'vertical bar' };
  // The library's advice names the command-line tool's options; here they are these controls.
  var CONTROLS = [
    ['--device-encoding', 'Character set of the handheld'], ['--encoding', 'Character set of the file'],
    ['--separator', 'Separator'], ['--first-line-labels', 'The first row holds the field labels'],
    ['--name', 'Name'], ['--info', 'Info text'], ['--label', 'Label (Fields)'],
    ['--type', 'Type (Fields)'], ['--length', 'Length (Fields)']
  ];
  var PREVIEW_ROWS = 10;
  var SHOWN_RECORDS = 500;

  var engine = null;
  var csv = null; // { name, bytes }
  var converted = null; // { database, report }
  var shownDatabase = null; // { name, result }
  var pending = 0;

  function $(id) { return document.getElementById(id); }

  function element(tag, text, attributes) {
    var node = document.createElement(tag);
    if (text !== undefined && text !== null) node.textContent = text;
    Object.keys(attributes || {}).forEach(function (key) { node.setAttribute(key, attributes[key]); });
    return node;
  }

  function fillSelect(select, sets, first) {
    if (first) select.appendChild(element('option', first, { value: '' }));
    sets.forEach(function (set) {
      select.appendChild(element('option', set[0] + ' (' + set[1] + ')', { value: set[0] }));
    });
  }

  function facts(list, pairs) {
    list.textContent = '';
    pairs.forEach(function (pair) {
      list.appendChild(element('dt', pair[0]));
      list.appendChild(element('dd', pair[1]));
    });
  }

  function table(node, head, rows) {
    node.textContent = '';
    var thead = element('thead');
    var line = element('tr');
    head.forEach(function (text) { line.appendChild(element('th', text, { scope: 'col' })); });
    thead.appendChild(line);
    node.appendChild(thead);
    var body = element('tbody');
    rows.forEach(function (cells) {
      var row = element('tr');
      cells.forEach(function (text) { row.appendChild(element('td', text)); });
      body.appendChild(row);
    });
    node.appendChild(body);
  }

  function problem(node, title, message) {
    node.textContent = '';
    node.hidden = message === null;
    if (message === null) return;
    node.appendChild(element('strong', title));
    node.appendChild(element('span', message));
    var named = CONTROLS.filter(function (c) {
      return new RegExp(c[0] + '(?![a-z-])').test(message);
    }).map(function (c) { return c[0] + ' is "' + c[1] + '"'; });
    if (named.length > 0) node.appendChild(element('small', 'On this page ' + named.join(', ') + '.'));
  }

  function stem(name) {
    var dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  function download(bytes, name, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var link = element('a', null, { href: url, download: name });
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
  }

  // Takes the first file of a file input or a drop.
  function acceptFiles(drop, input, take) {
    input.addEventListener('change', function () {
      if (input.files.length > 0) take(input.files[0]);
    });
    drop.addEventListener('dragover', function (event) {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', function () { drop.classList.remove('over'); });
    drop.addEventListener('drop', function (event) {
      event.preventDefault();
      drop.classList.remove('over');
      if (event.dataTransfer.files.length > 0) take(event.dataTransfer.files[0]);
    });
  }

  var ready = createQuilletEngine({ print: function () {}, printErr: function () {} });

  // The file's bytes, once the engine is there too.
  function readBytes(file) {
    return Promise.all([ready, file.arrayBuffer()]).then(function (both) {
      return new Uint8Array(both[1]);
    });
  }

  // The settings of the form as the engine's options; field settings only where given.
  function options() {
    var o = {
      fileName: csv.name,
      firstLineLabels: $('first-line-labels').checked,
      deviceEncoding: $('device-encoding').value,
      labels: [], types: [], lengths: []
    };
    if ($('db-name').value !== '') o.name = $('db-name').value;
    if ($('db-info').value !== '') o.info = $('db-info').value;
    if ($('source-encoding').value !== '') o.encoding = $('source-encoding').value;
    if ($('separator').value !== '') o.separator = $('separator').value;
    Array.prototype.forEach.call($('fields').tBodies[0].rows, function (row, i) {
      var label = row.querySelector('input.label').value;
      var type = row.querySelector('select').value;
      var length = row.querySelector('input.length').value;
      o.labels[i] = label === '' ? null : label;
      o.types[i] = type === 't' ? null : type;
      o.lengths[i] = length === '' ? null : length;
    });
    return o;
  }

  // One row of settings per field the conversion found, keeping what was already set.
  function fieldRows(count) {
    var body = $('fields').tBodies[0];
    while (body.rows.length > count) body.deleteRow(-1);
    for (var i = body.rows.length; i < count; ++i) {
      var row = body.insertRow();
      var number = i + 1;
      row.appendChild(element('td', String(number)));
      var label = element('input', null, {
        class: 'label', 'aria-label': 'Label of field ' + number, maxlength: '25'
      });
      var type = element('select', null, { 'aria-label': 'Type of field ' + number });
      TYPES.forEach(function (t) { type.appendChild(element('option', t[1], { value: t[0] })); });
      var length = element('input', null, {
        class: 'length', 'aria-label': 'Length of field ' + number, inputmode: 'numeric',
        maxlength: '3', size: '4', placeholder: '80'
      });
      [label, type, length].forEach(function (control) {
        var cell = element('td');
        cell.appendChild(control);
        row.appendChild(cell);
      });
    }
  }

  function showDetected(report) {
    var separator = SEPARATORS[report.separator] || JSON.stringify(report.separator);
    facts($('detected'), [
      ['Character set', report.encoding + ' (' + ORIGINS[report.encodingOrigin] + ')'],
      ['Separator', separator + ' (' + ORIGINS[report.separatorOrigin] + ')'],
      ['Line ends', LINE_ENDS[report.lineEnds]],
      ['Rows', String(report.rows)],
      ['Fields', String(report.fields)]
    ]);
  }

  function showPreview(database) {
    var read = engine.read(database, { limit: PREVIEW_ROWS, deviceEncoding: $('device-encoding').value });
    var labels = read.fields.map(function (f) { return f.label; });
    var rows = read.records.map(function (cells) {
      return labels.map(function (_, i) { return i < cells.length ? cells[i] : ''; });
    });
    table($('preview'), labels, rows);
    Array.prototype.forEach.call($('fields').tBodies[0].rows, function (row, i) {
      if (i < labels.length) row.querySelector('input.label').placeholder = labels[i];
    });
    $('preview-note').textContent = read.recordCount > rows.length
      ? 'The first ' + rows.length + ' of ' + read.recordCount + ' records.'
      : read.recordCount + (read.recordCount === 1 ? ' record.' : ' records.');
  }

  function convertNow() {
    if (csv === null) return;
    converted = engine.convert(csv.bytes, options());
    var report = converted.report;
    $('csv-work').hidden = false;
    showDetected(report);
    if (report.fields > 0) fieldRows(report.fields);
    var warnings = $('csv-warnings');
    warnings.textContent = report.warnings.join('\n');
    warnings.hidden = report.warnings.length === 0;
    var button = $('download-pdb');
    if (converted.database === null) {
      var where = report.row > 0
        ? 'Row ' + report.row + (report.column > 0 ? ', column ' + report.column : '') + ': '
        : '';
      problem($('csv-problem'), where + 'the file cannot be converted as it is.',
        report.refusals.length > 0 ? report.refusals.join('\n') : report.message);
      table($('preview'), [], []);
      $('preview-note').textContent = 'Nothing is stored until the problem above is solved.';
      button.disabled = true;
      button.textContent = 'Download the database';
      return;
    }
    problem($('csv-problem'), '', null);
    showPreview(converted.database);
    button.disabled = false;
    button.textContent = 'Download ' + report.written + ' (' + converted.database.length + ' bytes)';
  }

  function soon() {
    clearTimeout(pending);
    pending = setTimeout(convertNow, 150);
  }

  function takeCsv(file) {
    readBytes(file).then(function (bytes) {
      csv = { name: file.name, bytes: bytes };
      $('csv-name').textContent = file.name;
      $('db-name').placeholder = stem(file.name).slice(0, 31);
      $('fields').tBodies[0].textContent = '';
      convertNow();
    });
  }

  function showDatabase() {
    if (shownDatabase === null) return;
    var read = engine.read(shownDatabase.bytes, {
      fileName: shownDatabase.name, deviceEncoding: $('read-encoding').value
    });
    shownDatabase.result = read;
    if (read.result !== 0) {
      problem($('pdb-problem'), 'This file cannot be shown.', read.message);
      $('pdb-work').hidden = true;
      return;
    }
    problem($('pdb-problem'), '', null);
    if (read.damaged > 0) {
      problem($('pdb-problem'), 'The database is damaged.',
        shownDatabase.name + ': record ' + read.damaged + ' is damaged; reading stopped there');
    }
    $('pdb-work').hidden = false;
    facts($('db-facts'), [
      ['Name', read.name],
      ['Info', read.info === '' ? '(none)' : read.info],
      ['Password', read.password ? 'yes' : 'no'],
      ['Backup', (read.attributes & 0x0008) !== 0 ? 'yes' : 'no'],
      ['Records', String(read.recordCount)]
    ]);
    table($('db-fields'), ['Field', 'Label', 'Type', 'Length'], read.fields.map(function (f, i) {
      return [String(i + 1), f.label, f.type, f.length];
    }));
    var labels = read.fields.map(function (f) { return f.label; });
    var rows = read.records.slice(0, SHOWN_RECORDS).map(function (cells) {
      return labels.map(function (_, i) { return i < cells.length ? cells[i] : ''; });
    });
    table($('db-records'), labels, rows);
    $('records-note').textContent = read.records.length > rows.length
      ? 'The first ' + rows.length + ' of ' + read.records.length + ' records; the CSV holds all.'
      : '';
    $('save-csv').disabled = labels.length === 0;
  }

  function takeDatabase(file) {
    readBytes(file).then(function (bytes) {
      shownDatabase = { name: file.name, bytes: bytes, result: null };
      $('pdb-name').textContent = file.name;
      showDatabase();
    });
  }

  function start() {
    // A file dropped beside the drop areas would take the browser away from the page.
    ['dragover', 'drop'].forEach(function (kind) {
      window.addEventListener(kind, function (event) { event.preventDefault(); });
    });
    fillSelect($('source-encoding'), SOURCE_SETS, 'As found in the file');
    fillSelect($('device-encoding'), SINGLE_BYTE_SETS);
    fillSelect($('read-encoding'), SINGLE_BYTE_SETS);
    acceptFiles($('csv-drop'), $('csv-file'), takeCsv);
    acceptFiles($('pdb-drop'), $('pdb-file'), takeDatabase);
    $('settings').addEventListener('input', soon);
    $('settings').addEventListener('change', soon);
    $('settings').addEventListener('submit', function (event) { event.preventDefault(); });
    $('read-encoding').addEventListener('change', showDatabase);
    $('download-pdb').addEventListener('click', function () {
      clearTimeout(pending);
      convertNow();
      if (converted && converted.database !== null) {
        download(converted.database, converted.report.written, 'application/octet-stream');
      }
    });
    $('save-csv').addEventListener('click', function () {
      if (shownDatabase === null || shownDatabase.result === null) return;
      download(engine.csv(shownDatabase.result), stem(shownDatabase.name) + '.csv', 'text/csv');
    });
  }

  start();
  ready.then(function (loaded) {
    engine = loaded;
    $('engine-state').textContent = 'Ready. Choose or drop a file below.';
    document.body.setAttribute('data-ready', 'true');
  }, function (error) {
    $('engine-state').textContent = 'The converter could not be loaded: ' + error;
  });
})();
