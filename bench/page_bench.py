#!/usr/bin/python3
"""What the page costs in headless Chromium, and its screenshots.

  /usr/bin/python3 bench/page_bench.py [--page build/web/gradecheck.html]
                                       [--runs 20] [--screenshots doc]

Prints the page's size, the time from navigation to the opening report
(the page's "ready" mark; median and worst of --runs fresh loads), and the
time a keystroke in input.txt takes until its results are in the page (the
input handler, which runs the case and draws both charts) and until the
next frame is painted (median and worst of 200 keystrokes). With
--screenshots, writes page-1280.png, page-390.png and page-print.png there,
a LandXML profile shown with plus stations and the speed carried.
Figures only: nothing is asserted.
"""
import argparse
import os
import pathlib
import statistics
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "web"))
import page_test  # noqa: E402  the browser as the tests start it

KEYSTROKE = """
const done = arguments[arguments.length - 1];
const box = document.getElementById('input-text');
const texts = arguments[0];
const handler = [], frame = [];
let i = 0;
function next() {
  if (i === texts.length) { done({handler, frame}); return; }
  const start = performance.now();
  box.value = texts[i++];
  box.dispatchEvent(new InputEvent('input'));
  handler.push(performance.now() - start);
  requestAnimationFrame(() => requestAnimationFrame(() => {
    frame.push(performance.now() - start);
    next();
  }));
}
next();
"""


def figures(values):
    return f"median {statistics.median(values):.1f} ms, worst {max(values):.1f} ms"


def main():
    parser = argparse.ArgumentParser()
    here = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--page", default=str(here / "build/web/gradecheck.html"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    page_test.ARGS = argparse.Namespace(page=args.page)
    page_test.SCRATCH = tempfile.mkdtemp(prefix="gradecheck-bench-")
    page_test.BROWSER = browser = page_test.start_browser()
    try:
        size = os.path.getsize(args.page)
        print(f"page: {size} bytes ({size / 1048576:.2f} MiB), nothing else loaded")
        loads = []
        for _ in range(args.runs):
            page_test.open_page()
            loads.append(browser.execute_script(
                "return performance.getEntriesByName('ready')[0].startTime"))
        print(f"load to the opening report: {figures(loads)} ({args.runs} loads)")
        texts = [f"TWO\n80 4 {600 + i}\n" for i in range(200)]
        timed = browser.execute_async_script(KEYSTROKE, texts)
        print(f"keystroke to results in place: {figures(timed['handler'])}")
        print(f"keystroke to the next frame painted: {figures(timed['frame'])}")
        if args.screenshots:
            shots = pathlib.Path(args.screenshots)
            # A realigned road: plus stations through its station equations,
            # the warnings of its overlapping curves, and the carried speed.
            profile = here / "tests/study/fixtures/profile/equations.xml"
            for width, name in ((1280, "page-1280.png"), (390, "page-390.png")):
                page_test.open_page(width, 900)
                page_test.choose_file("profile-file", profile.name, profile.read_bytes())
                page_test.set_profile_options(["--stations", "plus", "--carry-speed"])
                height = browser.execute_script("return document.documentElement.scrollHeight")
                browser.set_window_size(width, min(height + 140, 6000))
                browser.save_screenshot(str(shots / name))
            browser.set_window_size(794, 1123)  # A4 at 96 dpi
            browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            height = browser.execute_script("return document.documentElement.scrollHeight")
            browser.set_window_size(794, min(height + 140, 8000))
            browser.save_screenshot(str(shots / "page-print.png"))
            print(f"screenshots in {shots}")
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
