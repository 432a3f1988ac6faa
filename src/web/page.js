// The page's glue: it hands bytes to the programs' own modules and puts what
// they write into the page. Every rule (reading input.txt, the model, the
// report, the charts, the batch and the profile tables) is the modules'.
"use strict";

const page = {modules: {}, case_bytes: null, urls: {}, charts: {}};
const $ = (id) => document.getElementById(id);

function bytes_of_base64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Report and diagnostics are single bytes, shown one character each.
function latin1(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
}

const utf8 = (text) => new TextEncoder().encode(text);
const from_utf8 = (bytes) => new TextDecoder().decode(bytes);

// The lines of a program's output without their line ends (CR LF or LF):
// gradecheck's are single bytes, gradestudy's UTF-8.
function lines_of(bytes, decode = from_utf8) {
  const lines = decode(bytes).split("\n").map((line) => line.replace(/\r$/, ""));
  if (lines.length && lines[lines.length - 1] === "") lines.pop();
  return lines;
}

// One run of a program: a fresh instance, its folder holding `files`.
function run_program(name, args, files) {
  const run = new WasiRun(args, files);
  const status = run.run(page.modules[name]);
  return {status, run, stdout: run.stdout.view(), stderr: run.stderr.view()};
}

// gradestudy reads XML through the page (dom_xml.cpp): `xml` is the
// XmlSource of the file it is given, if any.
function gradestudy(args, files, xml) {
  const source = xml || new XmlSource(new Uint8Array(0));
  const run = new WasiRun(["gradestudy", ...args], files || {});
  const status = run.run(page.modules.gradestudy, (r) => ({gradecheck_page: source.imports(r)}));
  return {status, run, stdout: run.stdout.view(), stderr: run.stderr.view()};
}

// A download link for `bytes`, replacing the link's earlier target.
function offer_download(id, bytes, type) {
  if (page.urls[id]) URL.revokeObjectURL(page.urls[id]);
  page.urls[id] = URL.createObjectURL(new Blob([bytes], {type}));
  $(id).href = page.urls[id];
}

function withdraw_download(id) {
  if (page.urls[id]) URL.revokeObjectURL(page.urls[id]);
  delete page.urls[id];
  $(id).removeAttribute("href");
}

// A failure of gradestudy as its one line "gradestudy: <what>".
function failure_note(result) {
  const note = document.createElement("p");
  note.className = "failure";
  note.textContent = lines_of(result.stderr).join("\n");
  return note;
}

// ---- XML through the browser's parser ------------------------------------

// The bytes decoded as XML wants them: a byte order mark, else UTF-16 told
// by its first '<', else the encoding the declaration names, else UTF-8.
// Null and the reason when they cannot be decoded so.
function xml_text(bytes) {
  let label = "utf-8";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) label = "utf-16be";
  else if (bytes[0] === 0xff && bytes[1] === 0xfe) label = "utf-16le";
  else if (bytes[0] === 0x00 && bytes[1] === 0x3c) label = "utf-16be";
  else if (bytes[0] === 0x3c && bytes[1] === 0x00) label = "utf-16le";
  else if (!(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf)) {
    const head = latin1(bytes.subarray(0, 512));
    const declared = /^<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z][A-Za-z0-9._-]*)["']/.exec(head);
    if (declared) label = declared[1];
  }
  try {
    return {text: new TextDecoder(label, {fatal: true}).decode(bytes)};
  } catch (error) {
    return {text: null, reason: error instanceof RangeError ? `unknown encoding "${label}"`
                                                            : `not valid ${label}`};
  }
}

// A file's XML as DOMParser reads it, walked in document order one node at
// a time for the module's imports (dom_xml.cpp says what each does).
class XmlSource {
  constructor(bytes) {
    this.bytes = bytes;
    this.parsed = false;
  }

  parse() {
    this.parsed = true;
    this.problem = null;
    const decoded = xml_text(this.bytes);
    if (decoded.text === null) {
      this.problem = {line: 0, column: 0, message: decoded.reason};
      return;
    }
    const doc = new DOMParser().parseFromString(decoded.text, "application/xml");
    const error = doc.getElementsByTagName("parsererror")[0];
    if (error) {
      const found = /error on line (\d+) at column (\d+): ([^\n]*)/.exec(error.textContent);
      this.problem = found ? {line: Number(found[1]), column: Number(found[2]), message: found[3].trim()}
                           : {line: 0, column: 0, message: error.textContent.trim()};
      return;
    }
    this.root = doc.documentElement;
  }

  // The same file walked again from its start; it is parsed only once.
  fresh_walk() {
    this.node = undefined;
    return this;
  }

  start() {
    if (!this.parsed) this.parse();
    this.node = this.root;
    this.entering = true;
    this.done = !this.root;
  }

  move_past(node) {
    if (node === this.root) this.done = true;
    else if (node.nextSibling) [this.node, this.entering] = [node.nextSibling, true];
    else [this.node, this.entering] = [node.parentNode, false];
  }

  // 0 the end, 1 a start tag, 2 an end tag, 3 text, 4 malformed XML.
  next(wants_text) {
    if (this.node === undefined) this.start();
    if (this.problem) {
      this.current = utf8(this.problem.message);
      return 4;
    }
    while (!this.done) {
      const node = this.node;
      if (!this.entering) {
        this.current = utf8(node.tagName);
        this.move_past(node);
        return 2;
      }
      if (node.nodeType === Node.ELEMENT_NODE) {
        this.current = utf8(node.tagName);
        this.attributes = [...node.attributes].map((a) => [utf8(a.name), utf8(a.value)]);
        if (node.firstChild) this.node = node.firstChild;
        else this.entering = false;
        return 1;
      }
      this.move_past(node);
      if (wants_text && (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE)) {
        this.current = utf8(node.nodeValue);
        return 3;
      }
    }
    return 0;
  }

  imports(run) {
    const copy = (bytes, ptr, capacity) => {
      if (bytes.length <= capacity) new Uint8Array(run.memory.buffer).set(bytes, ptr);
      return bytes.length;
    };
    return {
      xml_next: (wants_text) => this.next(wants_text !== 0),
      xml_string: (ptr, capacity) => copy(this.current, ptr, capacity),
      xml_attribute_count: () => this.attributes.length,
      xml_attribute: (index, part, ptr, capacity) => copy(this.attributes[index][part], ptr, capacity),
      xml_line: () => this.problem ? this.problem.line : 0,
      xml_column: () => this.problem ? this.problem.column : 0,
    };
  }
}

// ---- One case ----------------------------------------------------------

function run_case() {
  const result = run_program("gradecheck", ["gradecheck"], {"input.txt": page.case_bytes});
  const report = result.run.file("result.txt");
  $("report").textContent = report ? latin1(report) : "";
  $("status").textContent = String(result.status & 0xff);
  $("diagnostic").textContent = lines_of(result.stderr, latin1).find((line) => line !== "") || "";
  $("input-print").textContent = from_utf8(page.case_bytes);
  draw_charts();
}

// An SVG document shown inline: its XML declaration has no place in HTML,
// and its ids (the plots' clip paths) are made its box's own, since every
// chart numbers them from 1 and in one page the first of a name would clip
// every plot that refers to it.
function show_svg(box, bytes) {
  box.innerHTML = from_utf8(bytes).replace(/^<\?xml[^>]*\?>\s*/, "");
  const renamed = new Map();
  for (const element of box.querySelectorAll("[id]")) {
    renamed.set(element.id, `${box.id}-${element.id}`);
    element.id = renamed.get(element.id);
  }
  if (!renamed.size) return;
  const reference = /url\(#([^)]*)\)|^#(.*)$/g;
  const rename = (text) => text.replace(reference, (whole, in_url, alone) => {
    const id = in_url !== undefined ? in_url : alone;
    if (!renamed.has(id)) return whole;
    return in_url !== undefined ? `url(#${renamed.get(id)})` : `#${renamed.get(id)}`;
  });
  for (const element of box.querySelectorAll("*"))
    for (const attribute of element.attributes)
      if (attribute.value.includes("#")) attribute.value = rename(attribute.value);
}

function show_chart(id, result) {
  const box = $(id);
  if (result.status === 0) {
    page.charts[id] = result.stdout;
    show_svg(box, result.stdout);
  } else {
    delete page.charts[id];
    box.replaceChildren(failure_note(result));
  }
}

// The charts of the case as gradecheck reads it, so an edited input.txt
// draws what its report shows.
function draw_charts() {
  if (!page.modules.gradestudy) return;
  const values = run_program("case_values", ["case_values"], {"input.txt": page.case_bytes});
  if (values.status !== 0) {
    for (const id of ["speed-chart", "critical-chart"]) {
      delete page.charts[id];
      $(id).replaceChildren();
    }
    return;
  }
  const [type, entry_speed, grade, length] = lines_of(values.stdout);
  show_chart("speed-chart", gradestudy(["chart", "speed", "--type", type, "--entry-speed", entry_speed,
                                        "--grade", grade, "--length", length]));
  show_chart("critical-chart", gradestudy(["chart", "critical", "--type", type, "--entry-speed",
                                           $("critical-speeds").value]));
}

function case_text_from_form() {
  const value = (id) => $(id).value;
  return `${value("type")}\n${value("entry-speed")} ${value("grade")} ${value("grade-length")}\n`;
}

function on_form_input() {
  $("input-text").value = case_text_from_form();
  on_text_input();
}

function on_text_input() {
  page.case_bytes = utf8($("input-text").value);
  run_case();
}

// A chosen input.txt is the case byte for byte; the text box shows it.
async function on_case_file(file) {
  if (!file) return;
  document.body.dataset.busy = "true";
  try {
    page.case_bytes = new Uint8Array(await file.arrayBuffer());
    $("input-text").value = from_utf8(page.case_bytes);
    run_case();
  } finally {
    delete document.body.dataset.busy;
  }
}

// The chart's file as gradestudy chart writes it.
function save_chart(id) {
  if (!page.charts[id]) return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([page.charts[id]], {type: "image/svg+xml"}));
  link.download = `${id}.svg`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// ---- CSV shown as a table ------------------------------------------------

// The records of the programs' own CSV output (RFC 4180), only to lay them
// out as a table: the bytes offered for download are the program's.
function csv_records(text) {
  const records = [];
  let record = [], field = "", quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") { record.push(field); field = ""; }
    else if (c === "\n") { record.push(field.replace(/\r$/, "")); records.push(record); record = []; field = ""; }
    else field += c;
  }
  if (field !== "" || record.length) { record.push(field); records.push(record); }
  return records;
}

function fill_table(table, records, marked) {
  table.replaceChildren();
  if (!records.length) return;
  const head = table.createTHead().insertRow();
  // A column's name may break after each underscore, where a narrow page or
  // paper needs it to.
  for (const name of records[0]) {
    const cell = head.appendChild(document.createElement("th"));
    name.split("_").forEach((part, i) => {
      if (i > 0) cell.append("_", document.createElement("wbr"));
      cell.append(part);
    });
  }
  const body = table.createTBody();
  for (const record of records.slice(1)) {
    const row = body.insertRow();
    if (marked(record)) row.className = "marked";
    for (const field of record) row.insertCell().textContent = field;
  }
}

// ---- A profile -------------------------------------------------------------

// gradestudy profile's options, each in the control #profile-<option> and
// passed as the command line writes it: an option at its default is left
// out, as a user leaves it out (a LandXML file, which names its own unit,
// refuses even --units m).
const profile_choices = {stations: "decimal", units: "m", curves: "pvi", format: "csv"};
const profile_flags = ["carry-speed"];

// `shown`: the run the page shows, its table CSV whatever the download's
// format (for the table, the chooser and the picture), and its picture.
function profile_options(shown) {
  const args = [];
  for (const [option, default_value] of Object.entries(profile_choices)) {
    const value = $(`profile-${option}`).value;
    if (value !== default_value && !(shown && option === "format")) args.push(`--${option}`, value);
  }
  for (const flag of profile_flags)
    if ($(`profile-${flag}`).checked) args.push(`--${flag}`);
  if (shown) args.push("--svg", "/profile.svg");
  return args;
}

// The command line of the page's profile, as a user would type it.
function profile_arguments(name, shown) {
  const args = ["profile", name, "--type", $("profile-type").value,
                "--entry-speed", $("profile-entry-speed").value,
                "--direction", $("profile-direction").value, ...profile_options(shown)];
  const choice = $("profile-choice").selectedOptions[0];
  if (choice && choice.value !== "") {
    args.push("--alignment", choice.dataset.alignment);
    if (choice.dataset.profile !== undefined) args.push("--profile", choice.dataset.profile);
  }
  return args;
}

// The alignments and profiles the table names, for the chooser; kept while
// the same file is shown.
function fill_choice(records) {
  const choice = $("profile-choice");
  const chosen = choice.value;
  const seen = new Set();
  const options = [["all", "", undefined, undefined]];
  for (const record of records.slice(1)) {
    const [alignment, profile] = record;
    if (!alignment && !profile) continue;
    if (!seen.has("a" + alignment)) {
      seen.add("a" + alignment);
      options.push([`alignment ${alignment}`, "a" + alignment, alignment, undefined]);
    }
    if (!seen.has("p" + alignment + "\n" + profile)) {
      seen.add("p" + alignment + "\n" + profile);
      options.push([`${alignment}: profile ${profile}`, "p" + alignment + "\n" + profile, alignment, profile]);
    }
  }
  choice.replaceChildren();
  for (const [label, value, alignment, profile] of options) {
    const option = choice.appendChild(document.createElement("option"));
    option.textContent = label;
    option.value = value;
    if (alignment !== undefined) option.dataset.alignment = alignment;
    if (profile !== undefined) option.dataset.profile = profile;
  }
  choice.value = options.some((option) => option[1] === chosen) ? chosen : "";
}

// gradestudy's warnings ("gradestudy: FILE: warning: ...") apart from the
// summary and any other note or complaint.
function split_warnings(lines) {
  const warning = /^gradestudy: .*?: warning: /;
  return {warnings: lines.filter((line) => warning.test(line)),
          others: lines.filter((line) => !warning.test(line))};
}

function show_profile_messages(stderr) {
  const {warnings, others} = split_warnings(lines_of(stderr));
  $("profile-summary").textContent = others.join("\n");
  const list = $("profile-warnings");
  list.replaceChildren();
  for (const line of warnings) list.appendChild(document.createElement("li")).textContent = line;
}

function profile_settings() {
  const value = (id) => $(`profile-${id}`).value;
  const settings = [`${value("type")}`, `entry speed ${value("entry-speed")} km/h`,
                    `direction ${value("direction")}`, `stations ${value("stations")}`];
  if (value("units") !== "m") settings.push(`units ${value("units")}`);
  settings.push(`curves ${value("curves")}`);
  if ($("profile-carry-speed").checked) settings.push("speed carried");
  settings.push($("profile-choice").selectedOptions[0].textContent);
  return `${page.profile.name}: ${settings.join(", ")}`;
}

function run_profile() {
  if (!page.profile) return;
  const name = page.profile.name;  // named as gradestudy is given it in its folder
  const files = {[name]: page.profile.bytes};
  const result = gradestudy(profile_arguments(name, true), files, page.profile.xml.fresh_walk());
  const table = result.status === 0 ? from_utf8(result.stdout) : "";
  const records = csv_records(table);
  if (page.profile.fresh) {
    page.profile.fresh = false;
    fill_choice(records);
  }
  show_profile_messages(result.stderr);
  const outcome = records.length ? records[0].indexOf("outcome") : -1;
  fill_table($("profile-table"), records, (record) => record[outcome] === "not_level");
  const picture = result.run.file("profile.svg");
  if (result.status === 0 && picture) show_svg($("profile-picture"), picture);
  else $("profile-picture").replaceChildren();
  $("profile-settings").textContent = profile_settings();
  offer_profile_table(name, files, result);
}

// The download: the shown run's table, or for Markdown a second run that
// writes it so.
function offer_profile_table(name, files, shown) {
  const markdown = $("profile-format").value === "markdown";
  const result = markdown && shown.status === 0
      ? gradestudy(profile_arguments(name, false), files, page.profile.xml.fresh_walk()) : shown;
  const link = $("profile-csv");
  link.download = markdown ? "profile.md" : "profile.csv";
  link.textContent = markdown ? "Download the table as Markdown" : "Download the table as CSV";
  if (result.status === 0) offer_download("profile-csv", result.stdout, markdown ? "text/markdown" : "text/csv");
  else withdraw_download("profile-csv");
}

async function on_profile_file(file) {
  if (!file) return;
  document.body.dataset.busy = "true";
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    page.profile = {name: file.name.replace(/[\/\\]/g, "_"), bytes, xml: new XmlSource(bytes),
                    fresh: true};
    $("profile-choice").value = "";
    run_profile();
  } finally {
    delete document.body.dataset.busy;
  }
}

// ---- A batch ---------------------------------------------------------------

async function on_batch_file(file) {
  if (!file) return;
  document.body.dataset.busy = "true";
  try {
    const name = file.name.replace(/[\/\\]/g, "_");
    const result = gradestudy(["batch", name], {[name]: new Uint8Array(await file.arrayBuffer())});
    const records = csv_records(from_utf8(result.stdout));
    const outcome = records.length ? records[0].lastIndexOf("outcome") : -1;
    const bad = records.slice(1).filter((record) => record[outcome] === "bad_row");
    $("batch-bad").textContent = String(bad.length);
    const list = $("batch-messages");
    list.replaceChildren();
    for (const record of bad)
      list.appendChild(document.createElement("li")).textContent = record[record.length - 1];
    for (const line of lines_of(result.stderr))
      list.appendChild(document.createElement("li")).textContent = line;
    if (result.status <= 1) offer_download("batch-csv", result.stdout, "text/csv");
    else withdraw_download("batch-csv");
  } finally {
    delete document.body.dataset.busy;
  }
}

// ---- Wiring ------------------------------------------------------------------

function accept_drops(zone, handler) {
  zone.addEventListener("dragover", (event) => event.preventDefault());
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    handler(event.dataTransfer.files[0]);
  });
}

async function start() {
  const compile = (text) => text === "" ? null : WebAssembly.compile(bytes_of_base64(text));
  const [gradecheck_module, case_values_module, gradestudy_module] = await Promise.all(
      [gradecheck_module_base64, case_values_module_base64, gradestudy_module_base64].map(compile));
  page.modules = {gradecheck: gradecheck_module, case_values: case_values_module};
  if (gradestudy_module) page.modules.gradestudy = gradestudy_module;

  for (const id of ["type", "entry-speed", "grade", "grade-length"])
    $(id).addEventListener("input", on_form_input);
  $("input-text").addEventListener("input", on_text_input);
  $("input-file").addEventListener("change", (event) => on_case_file(event.target.files[0]));
  accept_drops($("input-drop"), on_case_file);
  $("critical-speeds").addEventListener("input", draw_charts);
  for (const button of document.querySelectorAll("[data-save]"))
    button.addEventListener("click", () => save_chart(button.dataset.save));

  $("profile-file").addEventListener("change", (event) => on_profile_file(event.target.files[0]));
  accept_drops($("profile-drop"), on_profile_file);
  for (const id of ["type", "entry-speed", "direction", "choice", ...Object.keys(profile_choices),
                    ...profile_flags])
    $(`profile-${id}`).addEventListener("input", run_profile);
  $("batch-file").addEventListener("change", (event) => on_batch_file(event.target.files[0]));

  $("input-text").value = case_text_from_form();
  on_text_input();
  document.body.dataset.ready = "true";
  performance.mark("ready");  // for bench/page_bench.py
}

start();
