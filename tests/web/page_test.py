#!/usr/bin/python3
"""The page in a real headless Chromium, against the real programs.

Each case is run twice: by the page, opened from a file:// URL, and by the
native gradecheck or gradestudy in a scratch folder. What the page shows
(report, diagnostic, status, chart, CSV download) must equal what the
program writes, byte for byte.

  page_test.py --page build/web/gradecheck.html --native build/web/native
               --source .
"""
import argparse
import base64
import csv
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ARGS = None
BROWSER = None
SCRATCH = None

# input.txt of every kind of ending and of hostile input, as bytes.
CASES = {
    "not level": b"TWO\n80 4 600\n",
    "level": b"TWO\n80 4 100\n",
    "crawl margin": b"TWO\n80 2 600\n",
    "unrecognised type": b"LOCAL\n80 4 600\n",
    "lower-case type": b"two\n80 4 600\n",
    "entry speed at the curve's top": b"TWO\n127.16829 4 600\n",
    "length shown as asterisks": b"TWO\n80 4 123456\n",
    "overflowing exponential": b"MULTI\n80 -3000 600\n",
    "crawl speed beyond single precision": b"TWO\n80 -3000 600\n",
    "editor line ends": b"TWO\r\n80 4 600\r\n",
    "lone carriage returns": b"TWO\r80 4 600\r",
    "free-form values": b"TWO\n3*80, ,6+2\n",
    "pair and slash": b"FREEWAY\n(100, 0) 5 /\n",
    "fortran exponents": b"MULTI\n8E1 6.0D0 6.0D2\n",
    "empty": b"",
    "blank lines only": b"\r\n \t \r\n\r\n",
    "type only": b"TWO\n",
    "too few numbers": b"TWO\n80 4\n",
    "control-Z": b"TWO\r\n\x1a\r\n80 4 600\r\n",
    "unclosed quote": b"'TWO\r\n80 4 600\r\n",
    "semicolons": b"TWO\r\n80;4;600\r\n",
    "two carriage returns": b"TWO\r\n80 4 600\r\r\n",
    "type too long": b"T" * 2050 + b"\r\n80 4 600\r\n",
    "a line of blanks longer than a buffer": b"TWO\n" + b" " * 70000 + b"80 4 600\n",
    "repeated unquoted type": b"2*TWO\r\n80 4 600\r\n",
    "number too large": b"TWO\r\n80 4 1E39\r\n",
    "quoted number": b"TWO\r\n'80' 4 600\r\n",
    "letters in a number": b"TWO\n80 4 600m\n",
    "NUL and Latin-1 bytes": b"TW\x00O\xe9\n80 4 600\n",
    "UTF-8 byte order mark": b"\xef\xbb\xbfTWO\n80 4 600\n",
}


def start_browser():
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(dir=SCRATCH)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def open_page(width=1280, height=900):
    BROWSER.set_window_size(width, height)
    BROWSER.get(pathlib.Path(ARGS.page).resolve().as_uri())
    wait_for(lambda: BROWSER.execute_script("return document.body.dataset.ready") == "true")


def wait_for(condition, seconds=20):
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(BROWSER, seconds, poll_frequency=0.01).until(lambda _: condition())


def wait_until_settled():
    wait_for(lambda: BROWSER.execute_script("return document.body.dataset.busy") is None)


def text_of(element_id):
    return BROWSER.execute_script(f"return document.getElementById('{element_id}').textContent")


def choose_file(element_id, name, data):
    path = pathlib.Path(tempfile.mkdtemp(dir=SCRATCH)) / name
    path.write_bytes(data)
    BROWSER.execute_script(f"document.getElementById('{element_id}').value = ''")
    BROWSER.find_element("id", element_id).send_keys(str(path))
    wait_until_settled()
    return path


def download_of(element_id):
    """The bytes behind a download link (blob: or data: URL)."""
    encoded = BROWSER.execute_async_script(
        """const done = arguments[arguments.length - 1];
        const href = document.getElementById(arguments[0]).href;
        if (!href) { done(null); return; }
        fetch(href).then((r) => r.arrayBuffer()).then((b) => {
          let s = ""; for (const x of new Uint8Array(b)) s += String.fromCharCode(x);
          done(btoa(s));
        });""", element_id)
    return None if encoded is None else base64.b64decode(encoded)


def native(program, args, files, stdin=b""):
    """A run of the native program in a fresh folder: status, stdout,
    stderr and the folder, whose path the stderr names as "/"."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=SCRATCH))
    for name, data in files.items():
        (folder / name).write_bytes(data)
    run = subprocess.run([os.path.abspath(os.path.join(ARGS.native, program)), *args], cwd=folder,
                         input=stdin, capture_output=True, timeout=60)
    stderr = run.stderr.replace(str(folder).encode() + b"/", b"/")
    return run.returncode & 0xFF, run.stdout, stderr, folder


def first_line(stderr):
    for line in stderr.split(b"\n"):
        line = line.rstrip(b"\r")
        if line:
            return line.decode("latin-1")
    return ""


def gradecheck_outcome(input_bytes):
    status, _, stderr, folder = native("gradecheck", [], {"input.txt": input_bytes})
    result = folder / "result.txt"
    report = result.read_bytes().decode("latin-1") if result.exists() else ""
    return report, first_line(stderr), str(status)


def page_outcome():
    return text_of("report"), text_of("diagnostic"), text_of("status")


class OneCase(unittest.TestCase):
    def setUp(self):
        open_page()

    def test_opens_with_the_two_lane_case_reported(self):
        self.assertEqual(page_outcome(), gradecheck_outcome(b"TWO\n80 4 600\n"))
        self.assertEqual(BROWSER.execute_script("return document.getElementById('input-text').value"),
                         "TWO\n80 4 600\n")

    def test_a_chosen_file_is_the_case_byte_for_byte(self):
        for name, data in CASES.items():
            with self.subTest(name):
                choose_file("input-file", "input.txt", data)
                self.assertEqual(page_outcome(), gradecheck_outcome(data))

    def test_the_text_box_is_the_case_as_utf8(self):
        for name, data in CASES.items():
            text = data.decode("latin-1")
            if "\r" in text or "\x00" in text or len(data) > 5000:
                continue  # a text box holds neither, and typing them takes long
            with self.subTest(name):
                BROWSER.execute_script(
                    """const box = document.getElementById('input-text');
                    box.value = arguments[0];
                    box.dispatchEvent(new Event('input'));""", text)
                self.assertEqual(page_outcome(), gradecheck_outcome(text.encode("utf-8")))

    def test_typing_in_the_form_rewrites_input_txt_and_runs_it(self):
        field = BROWSER.find_element("id", "grade-length")
        field.clear()
        field.send_keys("123456")
        grade = BROWSER.find_element("id", "grade")
        grade.send_keys("5")  # 45
        typed = b"TWO\n80 45 123456\n"
        self.assertEqual(BROWSER.execute_script("return document.getElementById('input-text').value"),
                         typed.decode())
        self.assertEqual(page_outcome(), gradecheck_outcome(typed))
        kind = BROWSER.find_element("id", "type")
        kind.clear()
        kind.send_keys("MULTI")
        self.assertEqual(page_outcome(), gradecheck_outcome(b"MULTI\n80 45 123456\n"))

    def test_examples_report_as_the_program_does(self):
        for folder in sorted(pathlib.Path(ARGS.source, "examples").iterdir()):
            if not (folder / "input.txt").exists():
                continue
            with self.subTest(folder.name):
                data = (folder / "input.txt").read_bytes()
                choose_file("input-file", "input.txt", data)
                self.assertEqual(page_outcome(), gradecheck_outcome(data))


def page_chart(element_id):
    return BROWSER.execute_script(
        "const b = page.charts[arguments[0]]; return b ? new TextDecoder().decode(b) : null;",
        element_id)


class Charts(unittest.TestCase):
    def setUp(self):
        open_page()

    def test_charts_are_gradestudy_charts_of_the_case_as_read(self):
        cases = [(b"TWO\n80 4 600\n", "TWO", "80", "4", "600", "60,80,100,120"),
                 (b"MULTI\n3*100\n", "MULTI", "100", "100", "100", "60,80,100,120"),
                 (b"FREEWAY\n8E1, 6.0D0 6+2\n", "FREEWAY", "80", "6", "600", "70,110"),
                 (b"TWO\n80 2 600\n", "TWO", "80", "2", "600", "60,80,100,120")]
        for data, kind, speed, grade, length, speeds in cases:
            with self.subTest(data=data):
                BROWSER.execute_script(
                    "document.getElementById('critical-speeds').value = arguments[0]", speeds)
                choose_file("input-file", "input.txt", data)
                _, svg, _, _ = native("gradestudy", ["chart", "speed", "--type", kind, "--entry-speed",
                                                     speed, "--grade", grade, "--length", length], {})
                self.assertEqual(page_chart("speed-chart"), svg.decode())
                _, svg, _, _ = native("gradestudy", ["chart", "critical", "--type", kind,
                                                     "--entry-speed", speeds], {})
                self.assertEqual(page_chart("critical-chart"), svg.decode())
                self.assertTrue(BROWSER.execute_script(
                    "return !!document.querySelector('#speed-chart svg')"))

    def test_a_case_that_cannot_be_read_draws_no_chart(self):
        choose_file("input-file", "input.txt", b"TWO\n80 4\n")
        self.assertIsNone(page_chart("speed-chart"))
        self.assertEqual(BROWSER.execute_script(
            "return document.getElementById('speed-chart').children.length"), 0)

    def test_a_bad_entry_speed_list_shows_gradestudys_complaint(self):
        speeds = BROWSER.find_element("id", "critical-speeds")
        speeds.clear()
        speeds.send_keys("80,x")
        _, _, stderr, _ = native("gradestudy", ["chart", "critical", "--type", "TWO",
                                                "--entry-speed", "80,x"], {})
        self.assertEqual(text_of("critical-chart"), stderr.decode().rstrip("\n"))


def generated_profile():
    """A long rolling road: a PVI every 150 m, grades up and down to 7 %."""
    rows = ["station,elevation"]
    elevation = 100.0
    for i in range(120):
        rows.append(f"{i * 150},{elevation:.3f}")
        elevation += 150 * ((i * 37 % 15) - 7) / 100
    return ("\n".join(rows) + "\n").encode()


def generated_landxml(encoding="UTF-8"):
    """LandXML as design software writes it, with what a parser must get
    right: a prefix, a comment, CDATA, character references, surveyed
    ground, curves and two alignments with names beyond ASCII."""
    pvis = "".join(f"<lx:PVI><![CDATA[{i * 250}]]> {100 + (i * 7 % 11) * 3.5:.2f}</lx:PVI>\n"
                   for i in range(40))
    text = f"""<?xml version="1.0" encoding="{encoding}"?>
<!-- exported for a test -->
<lx:LandXML xmlns:lx="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <lx:Units><lx:Metric linearUnit="meter" areaUnit="squareMeter"/></lx:Units>
  <lx:Alignments>
    <lx:Alignment name="Stra&#223;e 1 &amp; Br&#252;cke">
      <lx:Profile name="P">
        <lx:ProfSurf name="ground"><lx:PntList2D>0 1 10 2</lx:PntList2D></lx:ProfSurf>
        <lx:ProfAlign name="Entwurf é">
{pvis}        <lx:ParaCurve length="100">10100 180</lx:ParaCurve>
          <lx:PVI>10500 150</lx:PVI>
        </lx:ProfAlign>
      </lx:Profile>
    </lx:Alignment>
    <lx:Alignment name="Zweite">
      <lx:Profile name="Q"><lx:ProfAlign name="Q1"><lx:PVI>0 10</lx:PVI>
        <lx:PVI>700 45</lx:PVI><lx:PVI>1500 40</lx:PVI></lx:ProfAlign></lx:Profile>
    </lx:Alignment>
  </lx:Alignments>
</lx:LandXML>
"""
    return text.encode({"UTF-16": "utf-16"}.get(encoding, encoding))


def without_places(message):
    """A complaint without its line and column: the browser keeps none."""
    return re.sub(r"^(gradestudy: [^:\n]+):\d+:\d+:", r"\1:", message, flags=re.M)


WARNING = re.compile(r"^gradestudy: .*?: warning: ")


def messages_of(stderr):
    """gradestudy profile's standard error as the page shows it: the summary
    (and any other note) apart from the warnings."""
    lines = stderr.decode().splitlines()
    return ("\n".join(line for line in lines if not WARNING.match(line)),
            [line for line in lines if WARNING.match(line)])


def page_messages():
    return text_of("profile-summary"), BROWSER.execute_script(
        "return [...document.querySelectorAll('#profile-warnings li')].map((li) => li.textContent)")


def page_table():
    return BROWSER.execute_script(
        """const table = document.getElementById('profile-table');
        return {cells: [...table.rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
                marked: [...table.querySelectorAll('tbody tr')].map((row) => row.className === 'marked')};""")


def set_profile_options(args):
    """The page's profile controls set to a command line's options (those
    it leaves out at their defaults), and the profile run again."""
    BROWSER.execute_script(
        """const args = arguments[0];
        const given = (option) => args.indexOf('--' + option);
        const defaults = {type: 'TWO', 'entry-speed': '80', direction: 'both', stations: 'decimal',
                          units: 'm', curves: 'pvi', format: 'csv'};
        for (const [option, value] of Object.entries(defaults))
          document.getElementById('profile-' + option).value =
              given(option) >= 0 ? args[given(option) + 1] : value;
        document.getElementById('profile-carry-speed').checked = given('carry-speed') >= 0;
        document.getElementById('profile-type').dispatchEvent(new Event('input'));""", args)
    wait_until_settled()


class Profiles(unittest.TestCase):
    def setUp(self):
        open_page()

    def choose_profile_options(self, kind, speed, direction):
        BROWSER.execute_script(
            """const set = (id, v) => { document.getElementById(id).value = v; };
            set('profile-type', arguments[0]); set('profile-entry-speed', arguments[1]);
            set('profile-direction', arguments[2]);""", kind, speed, direction)

    def test_the_csv_download_is_gradestudy_profiles_table(self):
        road = pathlib.Path(ARGS.source, "tests/study/fixtures/profile/road.csv").read_bytes()
        files = {"road.csv": road, "rolling.csv": generated_profile(),
                 "crlf.csv": road.replace(b"\n", b"\r\n")}
        for name, data in files.items():
            for kind, speed, direction in [("TWO", "80", "both"), ("MULTI", "100", "forward"),
                                           ("FREEWAY", "110", "reverse")]:
                with self.subTest(name=name, kind=kind, direction=direction):
                    self.choose_profile_options(kind, speed, direction)
                    choose_file("profile-file", name, data)
                    status, table, summary, _ = native(
                        "gradestudy", ["profile", name, "--type", kind, "--entry-speed", speed,
                                       "--direction", direction], {name: data})
                    self.assertEqual(status, 0)
                    self.assertEqual(download_of("profile-csv"), table)
                    self.assertEqual(page_messages(), messages_of(summary))
                    rows = BROWSER.execute_script(
                        "return document.querySelectorAll('#profile-table tbody tr').length")
                    self.assertEqual(rows, table.count(b"\n") - 1)
                    marked = BROWSER.execute_script(
                        "return document.querySelectorAll('#profile-table tr.marked').length")
                    self.assertEqual(marked, table.count(b",not_level\n"))
                    self.assertTrue(BROWSER.execute_script(
                        "return !!document.querySelector('#profile-picture svg')"))

    def test_landxml_tables_are_gradestudy_profiles_for_every_choice(self):
        fixtures = pathlib.Path(ARGS.source, "tests/study/fixtures/profile")
        files = {name: (fixtures / name).read_bytes()
                 for name in ("metric-road.xml", "survey-feet.xml", "two-alignments.xml")}
        files["generated.xml"] = generated_landxml()
        files["latin9.xml"] = generated_landxml("ISO-8859-15")
        files["utf16.xml"] = generated_landxml("UTF-16")
        for name, data in files.items():
            self.choose_profile_options("TWO", "80", "both")
            choose_file("profile-file", name, data)
            choices = BROWSER.execute_script(
                """return [...document.getElementById('profile-choice').options].map((o) =>
                    [o.value, o.dataset.alignment === undefined ? null : o.dataset.alignment,
                     o.dataset.profile === undefined ? null : o.dataset.profile]);""")
            self.assertEqual(choices[0], ["", None, None])
            self.assertGreater(len(choices), 2, name)
            for value, alignment, profile in choices:
                with self.subTest(name=name, alignment=alignment, profile=profile):
                    BROWSER.execute_script(
                        """const choice = document.getElementById('profile-choice');
                        choice.value = arguments[0];
                        choice.dispatchEvent(new Event('input'));""", value)
                    args = ["profile", name, "--type", "TWO", "--entry-speed", "80"]
                    if alignment is not None:
                        args += ["--alignment", alignment]
                    if profile is not None:
                        args += ["--profile", profile]
                    status, table, summary, _ = native("gradestudy", args, {name: data})
                    self.assertEqual(status, 0)
                    self.assertEqual(download_of("profile-csv"), table)
                    self.assertEqual(page_messages(), messages_of(summary))

    def test_every_option_set_gives_gradestudy_profiles_bytes(self):
        fixtures = pathlib.Path(ARGS.source, "tests/study/fixtures/profile")
        files = {path.name: path.read_bytes() for path in sorted(fixtures.iterdir())
                 if path.name != "broken.xml"}
        files["rolling.csv"] = generated_profile()
        option_sets = [
            [],
            ["--stations", "plus"],
            ["--curves", "quarter", "--carry-speed"],
            ["--direction", "reverse", "--stations", "plus", "--format", "markdown"],
            ["--units", "ft", "--stations", "plus"],
            ["--units", "usft", "--carry-speed", "--format", "markdown", "--curves", "quarter"],
            ["--type", "MULTI", "--entry-speed", "100", "--direction", "forward", "--carry-speed",
             "--stations", "plus"],
            ["--type", "FREEWAY", "--entry-speed", "110", "--format", "markdown"],
        ]
        seen = {"warnings": 0, "downgrade": 0, "carried": 0, "refused": 0, "markdown": 0}
        for name, data in files.items():
            choose_file("profile-file", name, data)
            for options in option_sets:
                with self.subTest(name=name, options=options):
                    set_profile_options(options)
                    args = ["profile", name, *(arg for option, value in
                                               [("--type", "TWO"), ("--entry-speed", "80"),
                                                ("--direction", "both")]
                                               if option not in options for arg in (option, value)),
                            *options]
                    status, output, stderr, _ = native("gradestudy", args, {name: data})
                    if status != 0:
                        seen["refused"] += 1
                        self.assertEqual(status, 2)
                        self.assertEqual(without_places(text_of("profile-summary")),
                                         without_places(stderr.decode().rstrip("\n")))
                        self.assertIsNone(download_of("profile-csv"))
                        continue
                    self.assertEqual(download_of("profile-csv"), output)
                    markdown = "markdown" in options
                    seen["markdown"] += markdown
                    self.assertEqual(BROWSER.execute_script(
                        "return document.getElementById('profile-csv').download"),
                        "profile.md" if markdown else "profile.csv")
                    self.assertEqual(page_messages(), messages_of(stderr))
                    seen["warnings"] += bool(messages_of(stderr)[1])
                    # The table is the CSV of the same options, whatever the
                    # download's format, its not-level rows marked.
                    csv_args = [arg for arg in args if arg not in ("--format", "markdown")]
                    _, table, _, _ = native("gradestudy", csv_args, {name: data})
                    records = list(csv.reader(io.StringIO(table.decode(), newline="")))
                    outcome = records[0].index("outcome")
                    self.assertEqual(page_table(), {
                        "cells": records,
                        "marked": [record[outcome] == "not_level" for record in records[1:]]})
                    seen["downgrade"] += table.count(b",downgrade,")
                    seen["carried"] += table.count(b",carried\n")
        # The fixtures and options reach every kind of output they are for.
        self.assertTrue(all(seen.values()), seen)

    def test_landxml_complaints_are_gradestudys_without_their_places(self):
        good = generated_landxml().decode()
        cases = {
            "one number": good.replace("<lx:PVI>10500 150</lx:PVI>", "<lx:PVI>10500</lx:PVI>"),
            "feet of no kind": good.replace('linearUnit="meter"', 'linearUnit="rod"'),
            "not LandXML": "<?xml version='1.0'?><Road/>",
            "no profile": "<LandXML><Units><Metric linearUnit='meter'/></Units></LandXML>",
            "stations out of order": good.replace("<lx:PVI>10500 150</lx:PVI>", "<lx:PVI>50 150</lx:PVI>"),
        }
        for what, text in cases.items():
            with self.subTest(what):
                data = text.encode()
                choose_file("profile-file", "bad.xml", data)
                status, _, stderr, _ = native("gradestudy", ["profile", "bad.xml", "--type", "TWO",
                                                             "--entry-speed", "80"], {"bad.xml": data})
                self.assertEqual(status, 2)
                self.assertEqual(without_places(text_of("profile-summary")),
                                 without_places(stderr.decode().rstrip("\n")))
                self.assertIsNone(download_of("profile-csv"))

    def test_malformed_xml_is_refused_in_the_browsers_words(self):
        broken = pathlib.Path(ARGS.source, "tests/study/fixtures/profile/broken.xml").read_bytes()
        for name, data in {"broken.xml": broken, "bad-bytes.xml": generated_landxml().replace(
                b"Entwurf \xc3\xa9", b"Entwurf \xe9")}.items():
            with self.subTest(name):
                choose_file("profile-file", name, data)
                status, _, _, _ = native("gradestudy", ["profile", name, "--type", "TWO",
                                                        "--entry-speed", "80"], {name: data})
                self.assertEqual(status, 2)
                self.assertRegex(text_of("profile-summary"),
                                 f"^gradestudy: {re.escape(name)}(:\\d+:\\d+)?: malformed XML: .+")
                self.assertIsNone(download_of("profile-csv"))

    def test_malformed_csv_is_refused_in_gradestudys_words(self):
        cases = {
            "quote never closed": b'station,elevation\n0,100\n"100,105\n200,110\n',
            "byte after a closing quote": b'station,elevation\n0,100\n"100"x,105\n',
            "quote inside a field": b'station,elevation\n0,100\n100,1"05\n',
            "quote in the header": b'station,ele"vation\n0,100\n',
            "crlf and a lone cr": b'station,elevation\r\n0,100\r100,"105\r\n',
        }
        for what, data in cases.items():
            with self.subTest(what):
                choose_file("profile-file", "bad.csv", data)
                status, _, stderr, _ = native("gradestudy", ["profile", "bad.csv", "--type", "TWO",
                                                             "--entry-speed", "80"], {"bad.csv": data})
                self.assertEqual(status, 2)
                self.assertIn(b"malformed CSV: ", stderr)
                self.assertEqual(text_of("profile-summary"), stderr.decode().rstrip("\n"))
                self.assertIsNone(download_of("profile-csv"))

    def test_changing_an_option_redraws_the_table(self):
        data = generated_profile()
        choose_file("profile-file", "rolling.csv", data)
        speed = BROWSER.find_element("id", "profile-entry-speed")
        speed.clear()
        speed.send_keys("95")
        wait_until_settled()
        _, table, _, _ = native("gradestudy", ["profile", "rolling.csv", "--type", "TWO",
                                               "--entry-speed", "95"], {"rolling.csv": data})
        self.assertEqual(download_of("profile-csv"), table)

    def test_a_bad_profile_shows_the_complaint_and_offers_no_table(self):
        data = b"station,elevation\n0,100\n100,x\n"
        choose_file("profile-file", "bad.csv", data)
        status, _, stderr, _ = native("gradestudy", ["profile", "bad.csv", "--type", "TWO",
                                                     "--entry-speed", "80"], {"bad.csv": data})
        self.assertEqual(status, 2)
        self.assertEqual(text_of("profile-summary"), stderr.decode().rstrip("\n"))
        self.assertIsNone(download_of("profile-csv"))
        self.assertEqual(BROWSER.execute_script(
            "return document.getElementById('profile-choice').options[0].textContent"), "all")


class Batches(unittest.TestCase):
    def setUp(self):
        open_page()

    def test_the_csv_download_is_gradestudy_batchs_output(self):
        fixtures = pathlib.Path(ARGS.source, "tests/study/fixtures")
        files = {name: (fixtures / name).read_bytes() for name in ("corridor.csv", "bad_rows.csv")}
        files["many.csv"] = ("type,entry_speed,grade,grade_length\n" + "".join(
            f"{['TWO', 'MULTI', 'FREEWAY', 'X'][i % 4]},{60 + i % 70},{(i % 90) / 10 - 1},{i * 7}\n"
            for i in range(3000))).encode()
        for name, data in files.items():
            with self.subTest(name):
                choose_file("batch-file", name, data)
                status, results, stderr, _ = native("gradestudy", ["batch", name], {name: data})
                self.assertEqual(download_of("batch-csv"), results)
                rows = list(csv.DictReader(io.StringIO(results.decode("latin-1"), newline="")))
                bad = [row["message"] for row in rows if row["outcome"] == "bad_row"]
                self.assertEqual(text_of("batch-bad"), str(len(bad)))
                messages = BROWSER.execute_script(
                    "return [...document.querySelectorAll('#batch-messages li')]"
                    ".map((item) => item.textContent)")
                self.assertEqual(messages, bad + stderr.decode().splitlines())
                self.assertEqual(status, 1 if bad else 0)


    def test_malformed_csv_ends_the_batch_in_gradestudys_words(self):
        header = b"type,entry_speed,grade,grade_length\n"
        cases = {
            # After a good row and a bad one, so the fault is not the first thing read.
            "quote never closed": header + b'TWO,80,4,600\nTWO,x,4,600\nTWO,"80,4,600\n',
            "byte after a closing quote": header + b'"TWO"x,80,4,600\n',
            "quote inside a field": header + b'TWO,8"0,4,600\n',
            "quote in the header": b'ty"pe,entry_speed,grade,grade_length\nTWO,80,4,600\n',
        }
        for what, data in cases.items():
            with self.subTest(what):
                choose_file("batch-file", "q.csv", data)
                status, _, stderr, _ = native("gradestudy", ["batch", "q.csv"], {"q.csv": data})
                self.assertEqual(status, 2)
                self.assertRegex(stderr.decode(), r"^gradestudy: q\.csv: line \d+: ")
                messages = BROWSER.execute_script(
                    "return [...document.querySelectorAll('#batch-messages li')]"
                    ".map((item) => item.textContent)")
                self.assertEqual(messages, stderr.decode().splitlines())
                self.assertIsNone(download_of("batch-csv"))


class Layout(unittest.TestCase):
    def test_the_page_and_all_it_loads_fit_in_one_and_a_half_mebibytes(self):
        self.assertLessEqual(os.path.getsize(ARGS.page), 1536 * 1024)
        open_page()
        self.assertEqual(BROWSER.execute_script(
            "return performance.getEntriesByType('resource').length"), 0)

    def test_nothing_scrolls_sideways_on_a_phone(self):
        open_page(390, 844)
        choose_file("profile-file", "rolling.csv", generated_profile())
        # The table scrolls in its own box; the page itself does not.
        self.assertLessEqual(BROWSER.execute_script("return document.documentElement.scrollWidth"),
                             BROWSER.execute_script("return document.documentElement.clientWidth"))
        width = BROWSER.execute_script(
            "return document.querySelector('#speed-chart svg').getBoundingClientRect().width")
        self.assertLess(width, 390)

    def test_every_inline_svg_refers_to_its_own_clip_paths(self):
        # Each chart numbers its clip paths from 1: shown in one page, a
        # plot clipped by another chart's path loses most of its lines.
        open_page()
        profile = pathlib.Path(ARGS.source, "tests/study/fixtures/profile/equations.xml")
        choose_file("profile-file", profile.name, profile.read_bytes())
        found = BROWSER.execute_script(
            """const ids = [...document.querySelectorAll('[id]')].map((e) => e.id);
            const strays = [];
            let references = 0;
            for (const svg of document.querySelectorAll('svg'))
              for (const element of svg.querySelectorAll('[clip-path]')) {
                ++references;
                const id = /url\\(#([^)]*)\\)/.exec(element.getAttribute('clip-path'))[1];
                const target = document.getElementById(id);
                if (!target || target.closest('svg') !== svg) strays.push(id);
              }
            return {duplicates: ids.filter((id, i) => ids.indexOf(id) !== i), strays, references};""")
        self.assertGreater(found.pop("references"), 3)
        self.assertEqual(found, {"duplicates": [], "strays": []})

    def test_paper_shows_the_findings_and_no_control(self):
        open_page(794, 1123)  # A4 at 96 dpi
        choose_file("profile-file", "rolling.csv", generated_profile())
        set_profile_options(["--carry-speed", "--stations", "plus"])  # the widest table
        BROWSER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            shown = BROWSER.execute_script(
                """const shown = (e) => e.getClientRects().length > 0;
                const controls = [...document.querySelectorAll(
                    'input, button, select, textarea, a[download], .drop')].filter(shown);
                return {controls: controls.map((e) => e.id || e.tagName),
                        findings: ['input-print', 'report', 'speed-chart', 'critical-chart',
                                   'profile-settings', 'profile-summary', 'profile-table']
                            .filter((id) => !shown(document.getElementById(id)))};""")
            self.assertEqual(shown, {"controls": [], "findings": []})
            # Paper cannot scroll: every column of the table is on it.
            self.assertLessEqual(*BROWSER.execute_script(
                """const table = document.getElementById('profile-table');
                return [table.getBoundingClientRect().right,
                        document.documentElement.clientWidth];"""))
            self.assertIn("TWO\n80 4 600", text_of("input-print"))
        finally:
            BROWSER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})


def main():
    global ARGS, BROWSER, SCRATCH
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--source", required=True)
    ARGS, rest = parser.parse_known_args()
    SCRATCH = tempfile.mkdtemp(prefix="gradecheck-page-")
    BROWSER = start_browser()
    try:
        program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    finally:
        BROWSER.quit()
        shutil.rmtree(SCRATCH, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
