#!/usr/bin/python3
"""The page in a real browser: Debian's headless Chromium through Selenium,
the page loaded from file://, its CSV files saved as a user saves them (a
click on the link) and compared byte for byte with the converter's.

    page_test.py GROUP --page PAGE --reference "CONVERTER..." --fixtures DIR --corpus DIR

GROUP is one of:
  conversions  every fixture and real drawing in each option combination,
               several drawings at once, and the zip's contents
  warnings     each of the converter's warnings and its offer; cancel
  language     the browser's language decides the texts and the separator
  failures     a drawing that cannot be read, memory running out, a worker
               that dies, an engine that cannot start, a browser without
               WebAssembly SIMD: each told, and the next drawing converts;
               "Clear" revokes its Blob URLs and makes no zip
Every group also checks that no request left the page and that no
Content-Security-Policy violation was reported. Exit status 0 when all
passed, 1 otherwise, 77 when Selenium or Chromium is missing.
"""
import argparse
import io
import itertools
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("page_test.py: python3-selenium is missing", file=sys.stderr)
    sys.exit(77)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class Failures:
    def __init__(self):
        self.messages = []
        self.checks = 0

    def check(self, condition, message):
        self.checks += 1
        if not condition:
            self.messages.append(message)
            print("FAILED: " + message, flush=True)
        return condition


class Browser:
    """One headless Chromium with a fresh profile, its downloads going to a
    folder of the test's choosing."""

    def __init__(self, work, language="en-US"):
        self.work = work
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                         "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync",
                         "--disable-default-apps", "--window-size=1280,1000",
                         f"--lang={language}", f"--user-data-dir={work / 'profile'}"]:
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "intl.accept_languages": language,
            "download.prompt_for_download": False,
            "profile.default_content_setting_values.automatic_downloads": 1,
        })
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.downloads = 0
        self.performance = []
        self.console = []

    def open(self, page, query=""):
        self.driver.get(pathlib.Path(page).resolve().as_uri() + query)
        self.wait(lambda: self.driver.execute_script("return document.readyState") == "complete")

    def wait(self, condition, timeout=60, step=0.05):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = condition()
            if value:
                return value
            time.sleep(step)
        raise TimeoutError("the page did not get there in time")

    def set_options(self, separator, line_ends, lightweight):
        self.driver.execute_script("""
            const [separator, lineEnds, lightweight] = arguments;
            const select = document.getElementById("separator");
            if (![...select.options].some((o) => o.value === separator)) throw new Error("no " + separator);
            select.value = separator;
            document.getElementById("line-ends").value = lineEnds;
            document.getElementById("lightweight").checked = lightweight;
        """, separator, line_ends, lightweight)

    def clear(self):
        self.driver.find_element(By.ID, "clear").click()

    def convert(self, paths, timeout=120):
        """Picks the drawings as a user does; returns the states of their results."""
        before = len(self.results())
        self.driver.find_element(By.ID, "files").send_keys(
            "\n".join(str(pathlib.Path(p).resolve()) for p in paths))
        return self.wait(lambda: self.settled(before + len(paths)), timeout)

    def results(self):
        return self.driver.execute_script("""
            return [...document.querySelectorAll("li.result")].map((item) => ({
                name: item.dataset.name, state: item.dataset.state,
                link: item.querySelector("a.download") ? item.querySelector("a.download").download : null,
                warnings: [...item.querySelectorAll(".warnings li")].map((w) => w.dataset.warning),
                status: item.querySelector(".status") ? item.querySelector(".status").textContent : "",
            }));""")

    def settled(self, count):
        results = self.results()
        if len(results) < count or any(r["state"] in ("waiting", "reading") for r in results):
            return None
        return results

    def save_links(self, selector):
        """Clicks every link that selector finds, as a user saving the files
        does; returns {file name: bytes}."""
        self.downloads += 1
        folder = self.work / f"downloads-{self.downloads}"
        folder.mkdir()
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(folder)})
        links = self.driver.find_elements(By.CSS_SELECTOR, selector)
        names = [link.get_attribute("download") for link in links]
        # One at a time: the browser drops some of many downloads started at once.
        for link, name in zip(links, names):
            saved = folder / name
            for attempt in range(3):
                self.driver.execute_script("arguments[0].scrollIntoView()", link)
                link.click()
                try:
                    self.wait(lambda: saved.exists(), timeout=10, step=0.01)
                    break
                except TimeoutError:
                    if attempt == 2:
                        raise TimeoutError(f"{name} was not saved")
        self.wait(lambda: not any(p.suffix == ".crdownload" for p in folder.iterdir()), timeout=60)
        return {name: (folder / name).read_bytes() for name in names}

    def collect_logs(self):
        self.performance += self.driver.get_log("performance")
        self.console += self.driver.get_log("browser")

    def check_nothing_left(self, failures):
        """No request left the page, and no policy violation was reported."""
        self.collect_logs()
        requests = []
        for entry in self.performance:
            message = json.loads(entry["message"])["message"]
            if message["method"] in ("Network.requestWillBeSent", "Network.webSocketCreated"):
                url = message["params"].get("request", message["params"]).get("url", "")
                # The page's own file, its worker and data: URLs stay on the
                # machine, as do the browser's own pages (the new tab that
                # it shows before the page is loaded).
                if not url.startswith(("file:", "blob:", "data:", "chrome:", "chrome-untrusted:")):
                    requests.append(url)
        failures.check(not requests, f"requests left the page: {requests[:5]}")
        violations = [e["message"] for e in self.console
                      if "Content Security Policy" in e["message"] or "Content-Security-Policy" in e["message"]]
        failures.check(not violations, f"policy violations: {violations[:3]}")
        errors = [e["message"] for e in self.console if e["level"] == "SEVERE"]
        failures.check(not errors, f"errors on the console: {errors[:3]}")

    def quit(self):
        self.driver.quit()


class Reference:
    """The command-line converter, whose bytes the page must give."""

    def __init__(self, command, work):
        self.command = shlex.split(command)
        self.work = work
        self.cache = {}

    def convert(self, drawing, separator, line_ends, lightweight):
        key = (str(drawing), separator, line_ends, lightweight)
        if key not in self.cache:
            base = self.work / "reference"
            out = pathlib.Path(str(base) + ".csv")
            if out.exists():
                out.unlink()
            arguments = self.command + [f"--decimal-separator={separator}", f"--line-ends={line_ends}"]
            if lightweight:
                arguments.append("--lwpolyline")
            result = subprocess.run(arguments + ["-o", str(base), str(drawing)],
                                    capture_output=True, check=False)
            self.cache[key] = out.read_bytes() if result.returncode == 0 else None
        return self.cache[key]


def drawings_of(*folders):
    found = []
    for folder in folders:
        if folder and pathlib.Path(folder).is_dir():
            found += sorted(p for p in pathlib.Path(folder).iterdir() if p.suffix.lower() == ".dxf")
    return found


def csv_name(path):
    return path.stem + ".csv"


# --- groups -----------------------------------------------------------------------------
def test_conversions(browser, reference, args, failures):
    drawings = drawings_of(args.fixtures, args.corpus)
    failures.check(len(drawings) >= 9, f"only {len(drawings)} drawings found")
    stems = [csv_name(d).lower() for d in drawings]
    failures.check(len(set(stems)) == len(stems), "two drawings give the same CSV name")
    browser.open(args.page)
    combinations = list(itertools.product([".", ","], ["legacy", "any"], [False, True]))
    for number, (separator, line_ends, lightweight) in enumerate(combinations):
        label = f"separator {separator!r}, line ends {line_ends}, lightweight {lightweight}"
        started = time.monotonic()
        browser.clear()
        browser.set_options(separator, line_ends, lightweight)
        results = browser.convert(drawings)
        converted = time.monotonic() - started
        by_name = {r["name"]: r for r in results}
        # Every CSV through the zip of the batch, which is made of the very
        # Blobs that the links offer; a few links saved one by one as well,
        # a different few in each combination.
        browser.wait(lambda: browser.driver.find_elements(By.CSS_SELECTOR, "a.zip-link"), timeout=60)
        archive = browser.save_links("a.zip-link")["vernolak-csv.zip"]
        with zipfile.ZipFile(io.BytesIO(archive)) as zip_file:
            saved = {name: zip_file.read(name) for name in zip_file.namelist()}
        sample = [f'li.result[data-name="{d.name}"] a.download' for d in drawings[number::len(drawings) // 3]]
        links = browser.save_links(", ".join(sample))
        failures.check(len(links) >= 3 and all(saved.get(n) == b for n, b in links.items()),
                       f"{label}: the links' files are not the zip's")
        mismatches = []
        for drawing in drawings:
            expected = reference.convert(drawing, separator, line_ends, lightweight)
            result = by_name.get(drawing.name)
            if expected is None:
                failures.check(result and result["state"] == "failed",
                               f"{label}: {drawing.name} converts in the page but not with the converter")
                continue
            if saved.get(csv_name(drawing)) != expected:
                mismatches.append(drawing.name)
        failures.check(not mismatches, f"{label}: the page's CSV differs for {mismatches[:5]}")
        failures.check(len(saved) == len(drawings), f"{label}: the zip holds {len(saved)} files")
        print(f"{label}: {len(drawings)} drawings, {len(drawings) - len(mismatches)} equal to the "
              f"converter's (converted in {converted:.1f} s, checked in "
              f"{time.monotonic() - started - converted:.1f} s)", flush=True)
    # The fixtures' own expected CSV files (the defaults: ".", legacy).
    for drawing in drawings_of(args.fixtures):
        expected = drawing.with_suffix(".csv").read_bytes()
        failures.check(reference.convert(drawing, ".", "legacy", False) == expected,
                       f"the reference converter does not give {drawing.with_suffix('.csv').name}")


def make_drawing(folder, name, body):
    path = folder / name
    path.write_bytes(body)
    return path


def crlf(text):
    return text.replace("\n", "\r\n").encode("ascii")


def test_warnings(browser, reference, args, failures):
    work = browser.work / "drawings"
    work.mkdir()
    fixtures = pathlib.Path(args.fixtures)
    lightweight_body = crlf("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n"
                            "0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n5\n20\n6\n30\n0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n")
    cases = [
        # drawing, the warning, the option its offer turns on
        # The engine's names; a DWG or binary DXF file with LF bytes gets
        # its own warning alone, as in the converter.
        (fixtures / "lf_line_ends.dxf", "line-feed-line-ends", ("any", False)),
        (make_drawing(work, "two-kinds.dxf", lightweight_body), "lightweight-polylines-left-out", ("legacy", True)),
        (make_drawing(work, "binary.dxf", b"AutoCAD Binary DXF\r\n\x1a\x00" + bytes(range(256))), "binary-dxf", None),
        (make_drawing(work, "drawing.dwg", b"AC1015\x00\x00\x00\x00\x00\x00\x03\x00\n" + bytes(64) + b"\n"),
         "dwg-file", None),
        (fixtures / "no_entities_section.dxf", "no-entities-section", None),
    ]
    browser.open(args.page)
    browser.set_options(".", "legacy", False)
    for drawing, warning, offer in cases:
        browser.clear()
        results = browser.convert([drawing])
        failures.check(results[0]["warnings"] == [warning],
                       f"{drawing.name}: warnings {results[0]['warnings']}, expected [{warning}]")
        if offer is None:
            continue
        browser.driver.find_element(By.CSS_SELECTOR, f'.warnings li[data-warning="{warning}"] button').click()
        results = browser.wait(lambda: browser.settled(2))
        saved = browser.save_links("li.result a.download")
        line_ends, lightweight = offer
        expected = reference.convert(drawing, ".", line_ends, lightweight)
        failures.check(len(results) == 2 and results[1]["warnings"] == [],
                       f"{drawing.name}: after the offer: {results}")
        # Both conversions give a link of the same name: the second one
        # saved is the offer's.
        links = browser.driver.find_elements(By.CSS_SELECTOR, "li.result a.download")
        offer_saved = browser.save_links(f'li.result:nth-child(2) a.download')
        failures.check(offer_saved.get(csv_name(drawing)) == expected,
                       f"{drawing.name}: the offer's CSV is not the converter's with {offer}")
        failures.check(len(links) == 2, f"{drawing.name}: {len(links)} links after the offer")
        print(f"{drawing.name}: warning {warning}, offer {offer}: checked", flush=True)

    # Cancel: a drawing large enough to be caught while it is read.
    browser.clear()
    vertex = "0\nVERTEX\n10\n1234567.891\n20\n7654321.123\n30\n0.0\n"
    big = work / "big.dxf"
    with open(big, "wb") as out:
        out.write(crlf("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n"))
        block = crlf(vertex * 20000)
        while out.tell() < 150_000_000:
            out.write(block)
        out.write(crlf("0\nSEQEND\n0\nENDSEC\n0\nEOF\n"))
    browser.driver.find_element(By.ID, "files").send_keys(str(big.resolve()))
    browser.wait(lambda: browser.driver.execute_script(
        'const p = document.querySelector("li.result progress"); return p && p.value > 0;'), timeout=30)
    browser.driver.find_element(By.CSS_SELECTOR, "li.result button.cancel").click()
    results = browser.results()
    failures.check(results[0]["state"] == "cancelled" and results[0]["link"] is None,
                   f"cancel: {results}")
    time.sleep(1.0)  # anything the stopped worker had still sent would show now
    failures.check(not browser.driver.find_elements(By.CSS_SELECTOR, "a.download"),
                   "cancel: a CSV link is left")
    # The page goes on converting after a cancel, with a fresh worker.
    results = browser.convert([fixtures / "closed_and_open.dxf"])
    saved = browser.save_links("li.result a.download")
    failures.check(saved.get("closed_and_open.csv") == (fixtures / "closed_and_open.csv").read_bytes(),
                   "after a cancel the next drawing does not convert")
    print("cancel: no CSV link, and the next drawing converts", flush=True)
    big.unlink()


def test_language(browser_for, reference, args, failures):
    for language, separator, lang, title_word in [("de-DE", ",", "en", "VERNOLAK"),
                                                  ("ja-JP", ".", "ja", "ポリライン"),
                                                  ("en-US", ".", "en", "polyline")]:
        browser = browser_for(language)
        try:
            browser.open(args.page)
            state = browser.driver.execute_script("""return {
                separator: document.getElementById("separator").value,
                lang: document.documentElement.lang, title: document.title,
                language: navigator.language};""")
            failures.check(state["separator"] == separator and state["lang"] == lang and
                           title_word in state["title"], f"--lang={language}: {state}")
            drawing = pathlib.Path(args.fixtures) / "number_forms.dxf"
            browser.convert([drawing])
            saved = browser.save_links("li.result a.download")
            failures.check(saved.get("number_forms.csv") == reference.convert(drawing, separator, "legacy", False),
                           f"--lang={language}: the CSV is not the converter's with {separator!r}")
            print(f"--lang={language}: navigator.language {state['language']}, separator "
                  f"{state['separator']!r}, texts {state['lang']}", flush=True)
            browser.check_nothing_left(failures)
        finally:
            browser.quit()


def page_variant(page, work, name, change):
    """A copy of the page with its worker's script changed by change(text)."""
    html = pathlib.Path(page).read_text(encoding="utf-8")
    start = html.index('id="worker-source">') + len('id="worker-source">')
    end = html.index("</script>", start)
    path = work / name
    path.write_text(html[:start] + change(html[start:end]) + html[end:], encoding="utf-8")
    return path


def test_failures(browser, reference, args, failures):
    work = browser.work / "drawings"
    work.mkdir()
    fixtures = pathlib.Path(args.fixtures)
    good = fixtures / "closed_and_open.dxf"
    good_csv = good.with_suffix(".csv").read_bytes()
    texts = {"read-input": "the file cannot be read", "out-of-memory": "not enough memory",
             "engine-start": "the converter cannot start", "worker-stopped": "the converter stopped"}

    def check_failed_then_good(label, results, name, step):
        by_name = {r["name"]: r for r in results}
        failed = by_name.get(name)
        failures.check(failed and failed["state"] == "failed" and texts[step] in failed["status"]
                       and failed["link"] is None, f"{label}: {failed}, expected {texts[step]!r}")
        saved = browser.save_links(f'li.result[data-name="{good.name}"] a.download')
        failures.check(saved.get(csv_name(good)) == good_csv, f"{label}: the next drawing did not convert")
        print(f"{label}: told ({failed and failed['status']}), the next drawing converts", flush=True)

    # A drawing removed after it was chosen, while another one converts.
    vertex = crlf("0\nVERTEX\n10\n1234567.891\n20\n7654321.123\n30\n0.0\n" * 20000)
    big = work / "first.dxf"
    with open(big, "wb") as out:
        out.write(crlf("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n"))
        while out.tell() < 60_000_000:
            out.write(vertex)
        out.write(crlf("0\nSEQEND\n0\nENDSEC\n0\nEOF\n"))
    gone = make_drawing(work, "gone.dxf", good.read_bytes())
    browser.open(args.page)
    browser.set_options(".", "legacy", False)
    browser.driver.find_element(By.ID, "files").send_keys(f"{big.resolve()}\n{gone.resolve()}")
    gone.unlink()
    results = browser.convert([good], timeout=180)
    check_failed_then_good("removed after choosing", results, "gone.dxf", "read-input")
    big.unlink()

    # Memory runs out: the page's test hook keeps every point for the
    # preview and lets the engine's memory grow no more.
    many = work / "many-points.dxf"
    with open(many, "wb") as out:
        out.write(crlf("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n"))
        block = crlf("0\nVERTEX\n10\n1\n20\n2\n" * 100000)
        for _ in range(30):
            out.write(block)
        out.write(crlf("0\nSEQEND\n0\nENDSEC\n0\nEOF\n"))
    browser.open(args.page, "?test-out-of-memory")
    results = browser.convert([many, good], timeout=180)
    check_failed_then_good("out of memory", results, many.name, "out-of-memory")
    many.unlink()

    # A worker that dies while it converts one drawing (its size marks it).
    dies = make_drawing(work, "dies.dxf", b"0\r\nEOF\r\n" + b" " * 772)
    dying = page_variant(args.page, work, "dying.html", lambda text: text + """
        self.onmessage = ((original) => (event) => {
            if (event.data.type === "convert" && event.data.size === 780) throw new Error("the worker dies");
            original(event);
        })(self.onmessage);""")
    browser.open(dying)
    results = browser.convert([dies, good])
    check_failed_then_good("a worker that dies", results, dies.name, "worker-stopped")

    # An engine that cannot start: the drawing says so, nothing hangs.
    broken = page_variant(args.page, work, "broken.html",
                          lambda text: re.sub(r'var kVernolakWasm = "[^"]*"', 'var kVernolakWasm = "AGFzbQ=="', text))
    browser.open(broken)
    results = browser.convert([good])
    failures.check(results[0]["state"] == "failed" and texts["engine-start"] in results[0]["status"],
                   f"an engine that cannot start: {results}")
    print(f"an engine that cannot start: told ({results[0]['status']})", flush=True)

    # "Clear" revokes every Blob URL that the results made, and no zip is
    # made for them afterwards.
    browser.open(args.page)
    browser.driver.execute_script("""
        window.madeUrls = []; window.revokedUrls = [];
        const create = URL.createObjectURL, revoke = URL.revokeObjectURL;
        URL.createObjectURL = (blob) => { const url = create(blob); window.madeUrls.push(url); return url; };
        URL.revokeObjectURL = (url) => { window.revokedUrls.push(url); revoke(url); };""")
    drawings = [fixtures / "closed_and_open.dxf", fixtures / "number_forms.dxf"]
    browser.convert(drawings)
    browser.wait(lambda: browser.driver.find_elements(By.CSS_SELECTOR, "a.zip-link"), timeout=60)
    # Two results done and the third still converting: a cancel of the
    # third would settle the batch and start its zip.
    slow = work / "slow.dxf"
    with open(slow, "wb") as out:
        out.write(crlf("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n"))
        while out.tell() < 60_000_000:
            out.write(vertex)
        out.write(crlf("0\nSEQEND\n0\nENDSEC\n0\nEOF\n"))
    browser.driver.find_element(By.ID, "files").send_keys(
        "\n".join(str(d.resolve()) for d in drawings + [slow]))
    browser.wait(lambda: browser.driver.execute_script(
        'return document.querySelectorAll(".batch:first-child li.result[data-state=done]").length === 2 && '
        'document.querySelector(".batch:first-child li.result[data-state=reading]");'))
    browser.clear()
    time.sleep(1.5)
    urls = browser.driver.execute_script("return [window.madeUrls, window.revokedUrls]")
    failures.check(len(urls[0]) >= 3 and set(urls[0]) <= set(urls[1]),
                   f"clear: made {urls[0]}, revoked {urls[1]}")
    print(f"clear: {len(urls[0])} Blob URLs made, {len(urls[1])} revoked", flush=True)

    # A browser without WebAssembly SIMD is told so, and nothing is offered.
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": "WebAssembly.validate = () => false;"})
    browser.open(args.page)
    state = browser.driver.execute_script("""return {
        text: document.getElementById("unsupported").hidden ? "" : document.getElementById("unsupported").textContent,
        disabled: document.getElementById("files").disabled};""")
    failures.check("WebAssembly SIMD" in state["text"] and state["disabled"], f"no SIMD: {state}")
    print(f"no SIMD: {state['text']}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=["conversions", "warnings", "language", "failures"])
    parser.add_argument("--page", required=True)
    parser.add_argument("--reference", required=True, help="the converter's command")
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--corpus", default="")
    args = parser.parse_args()
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            print(f"page_test.py: {program} is missing", file=sys.stderr)
            return 77
    if not pathlib.Path(args.page).is_file():
        print(f"page_test.py: no page at {args.page}", file=sys.stderr)
        return 1

    failures = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"vernolak-page-{args.group}-"))
    reference = Reference(args.reference, work)
    try:
        if args.group == "language":
            counter = itertools.count()

            def browser_for(language):
                folder = work / f"browser-{next(counter)}"
                folder.mkdir()
                return Browser(folder, language)
            test_language(browser_for, reference, args, failures)
        else:
            browser = Browser(work)
            try:
                {"conversions": test_conversions, "warnings": test_warnings,
                 "failures": test_failures}[args.group](
                    browser, reference, args, failures)
                browser.check_nothing_left(failures)
            finally:
                browser.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    passed = failures.checks - len(failures.messages)
    print(f"{passed} passed, {len(failures.messages)} failed")
    return 0 if not failures.messages else 1


if __name__ == "__main__":
    sys.exit(main())
