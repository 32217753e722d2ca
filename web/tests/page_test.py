#!/usr/bin/python3
"""The page in a real browser (Debian's Chromium, Firefox ESR or WebKit),
the page loaded from file://, its CSV files saved as a user saves them (a
click on the link) and compared byte for byte with the converter's.

    page_test.py GROUP --page PAGE --reference "CONVERTER..." --fixtures DIR --corpus DIR

GROUP is one of:
  conversions    every fixture and real drawing in each option combination,
                 several drawings at once, and the zip's contents
  warnings       each of the converter's warnings and its offer; cancel
  language       the browser's language decides the texts and the separator
  failures       a drawing that cannot be read, memory running out, a worker
                 that dies, an engine that cannot start, a browser without
                 WebAssembly SIMD: each told, and the next drawing converts;
                 "Clear" revokes its Blob URLs and makes no zip
  accessibility  axe-core's rules in both languages, before and after
                 conversions (--node-modules: where axe-core is)
  cad            drawings read as a CAD program does (block references,
                 world coordinates, arcs, splines): real drawings in a few
                 option combinations, the offers, the block warnings and
                 the row limit
  kinds          lines, points, circles, arcs, ellipses, texts and references: the controls
                 and the offers of the kinds left out
  main           the main paths, for every browser: a real drawing, a zip,
                 the offers, both languages, the status line, the focus,
                 cancel
--browser chromium (the default), firefox or webkit. Every group also checks
that the page reported no error; in Chromium, that no request left the page
and that no Content-Security-Policy violation was reported. Exit status 0
when all passed, 1 otherwise, 77 when the browser or its driver is missing.
"""
import argparse
import base64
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
import traceback
import zipfile

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service as ChromeService
    from selenium.webdriver.webkitgtk.options import Options as WebKitGTKOptions
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("page_test.py: python3-selenium is missing", file=sys.stderr)
    sys.exit(77)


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
    """One browser with a fresh profile, the page's user: picks drawings,
    clicks, reads the page's state, saves the files the page offers into a
    folder of the test's choosing. Each engine's driver fills in run(),
    pick(), click(), press(), screenshot() and the saving of one link."""

    engine = ""

    def __init__(self, work, language):
        self.work = work
        self.language = language
        self.downloads = 0

    def open(self, page, query=""):
        page = str(page)
        self.goto((page if page.startswith("http://") else pathlib.Path(page).resolve().as_uri()) + query)
        self.wait(lambda: self.run('return document.readyState === "complete"'))
        self.watch_errors()

    def watch_errors(self):
        """Keeps the page's errors and policy violations from now on, for
        browsers whose driver does not report them."""
        self.run("""
            if (window.vernolakErrors) return;
            window.vernolakErrors = [];
            const keep = (text) => window.vernolakErrors.push(String(text));
            window.addEventListener("error", (event) => keep(event.message));
            window.addEventListener("unhandledrejection", (event) => keep(event.reason));
            document.addEventListener("securitypolicyviolation",
                (event) => keep(`Content-Security-Policy: ${event.violatedDirective}`));
            const error = console.error;
            console.error = (...parts) => { keep(parts.join(" ")); error.apply(console, parts); };""")

    def errors(self):
        return self.run("return window.vernolakErrors ? window.vernolakErrors.splice(0) : []") or []

    def wait(self, condition, timeout=60, step=0.05):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = condition()
            if value:
                return value
            time.sleep(step)
        raise TimeoutError("the page did not get there in time")

    def set_options(self, separator, line_ends, lightweight):
        self.run("""
            const [separator, lineEnds, lightweight] = arguments;
            const select = document.getElementById("separator");
            if (![...select.options].some((o) => o.value === separator)) throw new Error("no " + separator);
            select.value = separator;
            document.getElementById("line-ends").value = lineEnds;
            document.getElementById("lightweight").checked = lightweight;
        """, separator, line_ends, lightweight)

    def set_cad_options(self, blocks=False, world=False, arcs="0", splines="0"):
        """The controls for reading a drawing as a CAD program does; arcs
        and splines are the values of their choices ("0" is off)."""
        self.run("""
            const [blocks, world, arcs, splines] = arguments;
            document.getElementById("blocks").checked = blocks;
            document.getElementById("world").checked = world;
            for (const [id, value] of [["arcs", arcs], ["splines", splines]]) {
                const select = document.getElementById(id);
                if (![...select.options].some((o) => o.value === value)) throw new Error(id + " has no " + value);
                select.value = value;
            }
        """, blocks, world, arcs, splines)

    def set_kinds_options(self, lines=False, points=False, curves="0", texts=False, inserts=False):
        """The controls of the entities beyond polylines; curves is the value
        of its choice ("0" is off)."""
        self.run("""
            const [lines, points, curves, texts, inserts] = arguments;
            document.getElementById("lines").checked = lines;
            document.getElementById("points").checked = points;
            document.getElementById("texts").checked = texts;
            document.getElementById("inserts").checked = inserts;
            const select = document.getElementById("curves");
            if (![...select.options].some((o) => o.value === curves)) throw new Error("curves has no " + curves);
            select.value = curves;
        """, lines, points, curves, texts, inserts)

    def set_words_options(self, columns="x,y,z", field_separator="", no_separator_rows=False, bom=False,
                          layers="", exclude_layers="", space=""):
        """The controls of the CSV's columns and dialect and of the filter."""
        self.run("""
            const [columns, separator, noSeparatorRows, bom, layers, excludeLayers, space] = arguments;
            document.getElementById("columns").value = columns;
            document.getElementById("field-separator").value = separator;
            document.getElementById("no-separator-rows").checked = noSeparatorRows;
            document.getElementById("bom").checked = bom;
            document.getElementById("layers").value = layers;
            document.getElementById("exclude-layers").value = excludeLayers;
            document.getElementById("space").value = space;
        """, columns, field_separator, no_separator_rows, bom, layers, exclude_layers, space)

    def set_language(self, lang):
        self.run("""
            const select = document.getElementById("language");
            select.value = arguments[0];
            select.dispatchEvent(new Event("change"));""", lang)

    def clear(self):
        self.click("#clear")

    def convert(self, paths, timeout=120):
        """Picks the drawings as a user does; returns the states of their results."""
        before = len(self.results())
        self.pick([str(pathlib.Path(p).resolve()) for p in paths])
        return self.wait_settled(before + len(paths), timeout)

    def wait_settled(self, count, timeout=60):
        """The results once there are count of them and none is waiting or
        being read; on a timeout, the error says where they stand."""
        try:
            return self.wait(lambda: self.settled(count), timeout)
        except TimeoutError:
            raise TimeoutError(f"not {count} results in time: {self.results()}") from None

    def results(self):
        return self.run("""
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

    def count(self, selector):
        return self.run("return document.querySelectorAll(arguments[0]).length", selector)

    def save_links(self, selector):
        """Clicks every link that selector finds, as a user saving the files
        does; returns {file name: bytes}."""
        names = self.run("return [...document.querySelectorAll(arguments[0])].map((a) => a.download)", selector)
        saved = {}
        # One at a time: a browser may drop some of many downloads started at once.
        for index, name in enumerate(names):
            folder = self.download_folder()
            for attempt in range(3):
                self.run("document.querySelectorAll(arguments[0])[arguments[1]].scrollIntoView()", selector, index)
                self.click(selector, index)
                try:
                    self.wait(lambda: (folder / name).exists(), timeout=10, step=0.01)
                    break
                except TimeoutError:
                    if attempt == 2:
                        raise TimeoutError(f"{name} was not saved")
            self.wait(lambda: not any(p.suffix in (".crdownload", ".part", ".download")
                                      for p in folder.iterdir()), timeout=60)
            # Some browsers make the file before they write it.
            sizes = []
            self.wait(lambda: sizes.append((folder / name).stat().st_size) or sizes[-3:] == [sizes[-1]] * 3,
                      timeout=60, step=0.1)
            saved[name] = (folder / name).read_bytes()
        return saved

    def check_nothing_left(self, failures):
        """No error and no policy violation was reported."""
        errors = self.errors()
        failures.check(not errors, f"{self.engine}: errors in the page: {errors[:3]}")


class SeleniumBrowser(Browser):
    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def goto(self, url):
        self.driver.get(url)

    def pick(self, paths):
        self.driver.find_element(By.ID, "files").send_keys("\n".join(paths))

    def click(self, selector, index=0):
        self.driver.find_elements(By.CSS_SELECTOR, selector)[index].click()

    def press(self, selector, key):
        self.driver.find_element(By.CSS_SELECTOR, selector).send_keys(
            {"Enter": Keys.ENTER, "Space": Keys.SPACE}[key])

    def screenshot(self, selector):
        """The element as the window shows it: the window's picture, cut to
        the element (WebKit's own element picture paints the element anew
        and so would hide a canvas that the window shows blank)."""
        from PIL import Image
        box = self.run("""const element = document.querySelector(arguments[0]);
            element.scrollIntoView({ block: "center" });
            const rect = element.getBoundingClientRect();
            return [rect.left, rect.top, rect.right, rect.bottom].map((v) => v * devicePixelRatio);""", selector)
        time.sleep(0.2)  # the scrolled window painted
        image = Image.open(io.BytesIO(self.driver.get_screenshot_as_png()))
        out = io.BytesIO()
        image.crop(tuple(round(v) for v in box)).save(out, "PNG")
        return out.getvalue()

    def quit(self):
        self.driver.quit()


class Chromium(SeleniumBrowser):
    """Debian's headless Chromium and chromedriver; the driver reports the
    console and every request."""

    engine = "chromium"
    programs = ("/usr/bin/chromium", "/usr/bin/chromedriver")

    def __init__(self, work, language="en-US"):
        super().__init__(work, language)
        options = webdriver.ChromeOptions()
        options.binary_location = self.programs[0]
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
        self.driver = webdriver.Chrome(service=ChromeService(self.programs[1]), options=options)
        self.performance = []
        self.console = []

    def download_folder(self):
        self.downloads += 1
        folder = self.work / f"downloads-{self.downloads}"
        folder.mkdir()
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(folder)})
        return folder

    def collect_logs(self):
        self.performance += self.driver.get_log("performance")
        self.console += self.driver.get_log("browser")

    def check_nothing_left(self, failures):
        """No request left the page, and no policy violation or error was reported."""
        super().check_nothing_left(failures)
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


class FixedFolderDownloads:
    """For browsers that save into one folder: it is emptied before each
    file, so that no earlier file of the same name is taken for it."""

    def download_folder(self):
        for path in self.folder.iterdir():
            path.unlink()
        return self.folder


class WebKit(FixedFolderDownloads, SeleniumBrowser):
    """Debian's MiniBrowser in automation mode, driven by WebKitWebDriver,
    on the X display that the test runs under (Xvfb). The browser's
    language follows LANG when the locale exists; it saves into the XDG
    download folder of its HOME."""

    engine = "webkit"
    programs = ("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/bin/WebKitWebDriver")

    def __init__(self, work, language="en-US"):
        super().__init__(work, language)
        home = work / "home"
        self.folder = home / "Downloads"
        self.folder.mkdir(parents=True)
        for folder in (".config", ".cache", ".local/share"):
            (home / folder).mkdir(parents=True)
        (home / ".config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        # The driver starts the browser with its own environment, which it
        # takes from this process.
        os.environ.update({"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"),
                           "XDG_DATA_HOME": str(home / ".local" / "share"),
                           "XDG_CACHE_HOME": str(home / ".cache"), "LC_ALL": "",
                           # Its shader cache would outlive the test's folder.
                           "MESA_SHADER_CACHE_DISABLE": "true"})
        os.environ.update(self.locale_environment(language, work))
        options = WebKitGTKOptions()
        options.binary_location = self.programs[0]
        options.add_argument("--automation")
        self.driver = webdriver.WebKitGTK(executable_path=self.programs[1], options=options)
        self.driver.set_window_size(1280, 1000)


    @staticmethod
    def locale_environment(language, work):
        """LANG for the language: the browser takes its language from it
        only when the C library has that locale, so one missing from the
        system is made for the test alone (LOCPATH)."""
        name = language.replace("-", "_") + ".UTF-8"
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False).stdout
        if name.lower().replace("utf-8", "utf8") in have.lower().split():
            os.environ.pop("LOCPATH", None)
            return {"LANG": name}
        folder = work / "locales"
        folder.mkdir(exist_ok=True)
        # localedef exits 1 for mere warnings about the locale's sources.
        subprocess.run(["localedef", "-i", language.replace("-", "_"), "-f", "UTF-8", str(folder / name)],
                       capture_output=True, check=False)
        return {"LANG": name, "LOCPATH": str(folder)}


class Firefox(FixedFolderDownloads, Browser):
    """Debian's Firefox ESR through firefox_bridge.mjs (puppeteer-core over
    WebDriver BiDi), which reports the console and the page's errors."""

    engine = "firefox"
    programs = ("/usr/bin/firefox-esr", "/usr/bin/node")
    node_modules = None

    def __init__(self, work, language="en-US"):
        super().__init__(work, language)
        self.folder = work / "downloads"
        self.folder.mkdir()
        (work / "profile").mkdir()
        bridge = pathlib.Path(__file__).with_name("firefox_bridge.mjs")
        self.process = subprocess.Popen(
            [self.programs[1], str(bridge), str(self.node_modules), self.programs[0], language,
             str(self.folder), str(work / "profile")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.logs = []

    def command(self, op, **fields):
        self.process.stdin.write(json.dumps({"op": op, **fields}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("Firefox's bridge ended")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"{op}: {answer['error']}")
        return answer["value"]

    def run(self, script, *args):
        return self.command("eval", script=script, args=list(args))

    def goto(self, url):
        self.command("goto", url=url)

    def pick(self, paths):
        self.command("upload", selector="#files", paths=paths)

    def click(self, selector, index=0):
        self.command("click", selector=selector, index=index)

    def press(self, selector, key):
        self.command("press", selector=selector, key=key)

    def screenshot(self, selector):
        return base64.b64decode(self.command("screenshot", selector=selector))

    def errors(self):
        self.logs += self.command("logs")
        errors = [e["text"] for e in self.logs if e["level"] == "error"]
        self.logs = []
        return errors + super().errors()

    def quit(self):
        try:
            self.process.stdin.write(json.dumps({"op": "quit"}) + "\n")
            self.process.stdin.close()
            self.process.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


BROWSERS = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


class Reference:
    """The command-line converter, whose bytes the page must give."""

    def __init__(self, command, work):
        self.command = shlex.split(command)
        self.work = work
        self.cache = {}

    def arguments(self, separator, line_ends, lightweight, extra):
        arguments = self.command + [f"--decimal-separator={separator}", f"--line-ends={line_ends}"]
        if lightweight:
            arguments.append("--lwpolyline")
        return arguments + list(extra)

    def prefetch(self, drawings, separator, line_ends, lightweight, extra=()):
        """Converts many drawings in one batch run of the converter (two at
        a time) rather than one process each; a drawing it cannot convert
        leaves no CSV in the batch's folder, as it would alone."""
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.work, prefix="batch-"))
        arguments = self.arguments(separator, line_ends, lightweight, extra)
        subprocess.run(arguments + ["-q", "-j", "2", f"--output-dir={folder}"] + [str(d) for d in drawings],
                       capture_output=True, check=False)
        for drawing in drawings:
            out = folder / csv_name(drawing)
            key = (str(drawing), separator, line_ends, lightweight, tuple(extra))
            self.cache[key] = out.read_bytes() if out.exists() else None
        shutil.rmtree(folder)

    def convert(self, drawing, separator, line_ends, lightweight, extra=()):
        """The CSV's bytes, None when the converter fails; extra: more of
        its options, such as --blocks."""
        key = (str(drawing), separator, line_ends, lightweight, tuple(extra))
        if key not in self.cache:
            base = self.work / "reference"
            out = pathlib.Path(str(base) + ".csv")
            if out.exists():
                out.unlink()
            arguments = self.arguments(separator, line_ends, lightweight, extra)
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
def check_as_converter(browser, reference, drawings, extra, failures):
    """Converts the drawings with the page's options as they stand and checks
    that each CSV is the converter's with extra (decimal point, any line
    ends, lightweight polylines)."""
    results = browser.convert(drawings)
    saved = browser.save_links("li.result a.download")
    mismatches = [d.name for d in drawings
                  if saved.get(csv_name(d)) != reference.convert(d, ".", "any", True, extra)]
    failures.check(all(r["state"] == "done" for r in results) and not mismatches,
                   f"{extra}: the page's CSV differs for {mismatches}: {results}")
    print(f"{' '.join(extra)}: {len(drawings) - len(mismatches)} of {len(drawings)} drawings give the "
          "converter's CSV", flush=True)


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
        reference.prefetch(drawings, separator, line_ends, lightweight)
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
    cases = [
        # drawing, the warning, the option its offer turns on, the warnings
        # after the offer. The engine's names; a DWG or binary DXF file with
        # LF bytes gets its own warning alone, as in the converter; the
        # drawing with LF line ends holds lines, told once it is read.
        (fixtures / "lf_line_ends.dxf", "line-feed-line-ends", ("any", False), ["lines-left-out"]),
        (make_drawing(work, "two-kinds.dxf", TWO_KINDS), "lightweight-polylines-left-out", ("legacy", True), []),
        (make_drawing(work, "binary.dxf", b"AutoCAD Binary DXF\r\n\x1a\x00" + bytes(range(256))), "binary-dxf", None,
         None),
        (make_drawing(work, "drawing.dwg", b"AC1015\x00\x00\x00\x00\x00\x00\x03\x00\n" + bytes(64) + b"\n"),
         "dwg-file", None, None),
        (fixtures / "no_entities_section.dxf", "no-entities-section", None, None),
    ]
    browser.open(args.page)
    browser.set_options(".", "legacy", False)
    for drawing, warning, offer, after in cases:
        browser.clear()
        results = browser.convert([drawing])
        failures.check(results[0]["warnings"] == [warning],
                       f"{drawing.name}: warnings {results[0]['warnings']}, expected [{warning}]")
        if offer is None:
            continue
        browser.driver.find_element(By.CSS_SELECTOR, f'.warnings li[data-warning="{warning}"] button').click()
        results = browser.wait_settled(2)
        saved = browser.save_links("li.result a.download")
        line_ends, lightweight = offer
        expected = reference.convert(drawing, ".", line_ends, lightweight)
        failures.check(len(results) == 2 and results[1]["warnings"] == after,
                       f"{drawing.name}: after the offer: {results}")
        # Both conversions give a link of the same name: the second one
        # saved is the offer's.
        links = browser.driver.find_elements(By.CSS_SELECTOR, "li.result a.download")
        offer_saved = browser.save_links('li.result:nth-child(2) a.download')
        failures.check(offer_saved.get(csv_name(drawing)) == expected,
                       f"{drawing.name}: the offer's CSV is not the converter's with {offer}")
        failures.check(len(links) == 2, f"{drawing.name}: {len(links)} links after the offer")
        print(f"{drawing.name}: warning {warning}, offer {offer}: checked", flush=True)

    # Cancel: a drawing large enough to be caught while it is read.
    browser.clear()
    big = make_big_drawing(work / "big.dxf")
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


def make_big_drawing(path):
    """A drawing large enough to be caught while it is read."""
    vertex = "0\nVERTEX\n10\n1234567.891\n20\n7654321.123\n30\n0.0\n"
    with open(path, "wb") as out:
        out.write(crlf("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n"))
        block = crlf(vertex * 20000)
        while out.tell() < 150_000_000:
            out.write(block)
        out.write(crlf("0\nSEQEND\n0\nENDSEC\n0\nEOF\n"))
    return path


# One LWPOLYLINE (skipped unless asked for) and one POLYLINE of one vertex.
TWO_KINDS = crlf("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n"
                 "0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n5\n20\n6\n30\n0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n")


def focused_result(browser):
    """The name of the result that holds the keyboard focus, else the tag
    of the focused element."""
    return browser.run("""const focused = document.activeElement;
        const card = focused && focused.closest("li.result");
        return card ? card.dataset.name : (focused ? focused.tagName : null);""")


def has_drawing(png):
    """True when the picture holds pixels of two clearly different colours:
    a preview with its lines, not a blank canvas."""
    from PIL import Image
    image = Image.open(io.BytesIO(png)).convert("L")
    # Inside the canvas's border.
    image = image.crop((6, 6, image.width - 6, image.height - 6))
    low, high = image.getextrema()
    return high - low > 60


def cad_arguments(blocks, world, arcs, splines):
    """The converter's options for the page's CAD controls."""
    return (["--blocks"] if blocks else []) + (["--world"] if world else []) + \
        ([f"--arcs={arcs}"] if arcs != "0" else []) + ([f"--splines={splines}"] if splines != "0" else [])


# Real drawings with block references (MINSERT among them), splines and
# bulges; the page reads them through the same waits for slices as any
# drawing, so every option's reading is exercised past the slices' edges.
CAD_DRAWINGS = ["ezdxf-multi_insert_with_attribs.dxf", "netdxf-sample_2000.dxf", "dxf2gcode-J_test-dxflib3.dxf",
                "skymakerolof-issue52.dxf", "libredwg-example_r14.dxf"]

# A reference to a block that does not exist, one to a block that contains
# itself, and a polyline of one vertex.
BLOCK_TROUBLE = crlf("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLOOP\n10\n0\n20\n0\n30\n0\n"
                     "0\nINSERT\n2\nLOOP\n10\n1\n20\n1\n30\n0\n0\nENDBLK\n0\nENDSEC\n"
                     "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nNOWHERE\n10\n0\n20\n0\n30\n0\n"
                     "0\nINSERT\n2\nloop\n10\n0\n20\n0\n30\n0\n"
                     "0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n5\n20\n6\n30\n0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n")

# A drawing of AutoCAD 2000 in Windows 932 that refers to a block it lacks.
SHIFT_JIS_NAMES = crlf("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\n"
                       "ANSI_932\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n@NAME@\n10\n0\n"
                       "20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n").replace(b"@NAME@", "建物～①".encode("cp932"))


def test_cad(browser, reference, args, failures):
    corpus = pathlib.Path(args.corpus)
    drawings = [corpus / name for name in CAD_DRAWINGS if (corpus / name).is_file()]
    failures.check(len(drawings) == len(CAD_DRAWINGS), f"only {len(drawings)} of the CAD drawings found")
    browser.open(args.page)
    combinations = [(True, True, "0.01", "0.01"), (True, False, "0", "0.001"), (False, True, "0.1", "0.1")]
    for blocks, world, arcs, splines in combinations:
        extra = cad_arguments(blocks, world, arcs, splines)
        browser.clear()
        browser.set_options(".", "any", True)
        browser.set_cad_options(blocks, world, arcs, splines)
        check_as_converter(browser, reference, drawings, extra, failures)

    # The offers: block references and splines left out, converted again.
    browser.set_cad_options()
    # The first drawing's references carry attributes (told until they are
    # expanded), and the second one holds lines: the other warnings before
    # and after the offer.
    offers = [("ezdxf-multi_insert_with_attribs.dxf", "block-references-left-out", ["--blocks"],
               ["attributed-references-left-out"], []),
              ("dxf2gcode-J_test-dxflib3.dxf", "splines-left-out", ["--splines=0.01"], ["lines-left-out"],
               ["lines-left-out"])]
    for name, warning, extra, others, after in offers:
        browser.clear()
        results = browser.convert([corpus / name])
        failures.check(results[0]["warnings"] == [warning] + others, f"{name}: warnings {results[0]['warnings']}")
        browser.click(f'.warnings li[data-warning="{warning}"] button.offer')
        results = browser.wait_settled(2)
        saved = browser.save_links("li.result:nth-child(2) a.download")
        expected = reference.convert(corpus / name, ".", "any", True, extra)
        failures.check(results[1]["warnings"] == after and expected and saved.get(csv_name(corpus / name)) == expected,
                       f"{name}: the {warning} offer does not give the converter's CSV with {extra}: {results}")
        print(f"{name}: warning {warning}, its offer: the converter's CSV with {extra}", flush=True)

    # Missing and self-containing blocks: named, and the rest converts.
    work = browser.work / "drawings"
    work.mkdir()
    trouble = make_drawing(work, "block-trouble.dxf", BLOCK_TROUBLE)
    browser.clear()
    browser.set_cad_options(blocks=True)
    results = browser.convert([trouble])
    texts = browser.run("""return [...document.querySelectorAll(".warnings li")].map((w) => w.textContent)""")
    saved = browser.save_links("li.result a.download")
    failures.check(results[0]["warnings"] == ["missing-blocks", "self-containing-blocks"] and
                   '"NOWHERE"' in texts[0] and '"LOOP"' in texts[1] and
                   saved.get("block-trouble.csv") == reference.convert(trouble, ".", "any", True, ["--blocks"]),
                   f"block trouble: {results}, {texts}")
    print(f"block trouble: {texts}", flush=True)

    # The names in the drawing's code page, and in the one the page's
    # control chooses, whose bytes that are no character of it are told.
    shift_jis = make_drawing(work, "shift-jis.dxf", SHIFT_JIS_NAMES)
    for encoding, name, warnings in [("", "建物～①", ["missing-blocks"]),
                                     ("ANSI_1251", "Њљ•ЁЃ`‡@", ["missing-blocks"]),
                                     ("UTF-8", "\ufffd\ufffd\ufffd\ufffd\ufffd`\ufffd@",
                                      ["missing-blocks", "undecodable-texts"])]:
        browser.clear()
        browser.run("""document.getElementById("encoding").value = arguments[0];""", encoding)
        results = browser.convert([shift_jis])
        texts = browser.run("""return [...document.querySelectorAll(".warnings li")].map((w) => w.textContent)""")
        failures.check(results[0]["warnings"] == warnings and f'"{name}"' in texts[0] and
                       (len(texts) == 1 or "UTF-8" in texts[1]),
                       f"code page {encoding or 'of the drawing'}: {results}, {texts}")
        print(f"code page {encoding or 'of the drawing'}: {texts}", flush=True)
    browser.run("""document.getElementById("encoding").value = "";""")

    # The row limit: the reason names it, and no CSV is left.
    browser.open(args.page, "?test-max-rows=1000")
    browser.set_options(".", "any", True)
    browser.set_cad_options(True, True, "0.001", "0.001")
    results = browser.convert([corpus / "libredwg-example_r14.dxf"])
    failures.check(results[0]["state"] == "failed" and results[0]["link"] is None and
                   "1,000 rows" in results[0]["status"], f"row limit: {results}")
    print(f"row limit: {results[0]['status']}", flush=True)


def words_arguments(columns="x,y,z", field_separator="", no_separator_rows=False, bom=False, layers="",
                    exclude_layers="", space=""):
    """The converter's options for the page's controls of the CSV's words."""
    return [f"--columns={columns}"] + \
        ([f"--field-separator={'tab' if field_separator == chr(9) else field_separator}"]
         if field_separator else []) + \
        (["--no-separator-rows"] if no_separator_rows else []) + (["--bom"] if bom else []) + \
        ([f"--layers={layers}"] if layers else []) + \
        ([f"--exclude-layers={exclude_layers}"] if exclude_layers else []) + \
        ([f"--space={space}"] if space else [])


WORDS_DRAWINGS = ["ezdxf-multi_insert_with_attribs.dxf", "netdxf-sample_2000.dxf", "libredwg-example_r14.dxf"]


def test_words(browser, reference, args, failures):
    corpus = pathlib.Path(args.corpus)
    drawings = [corpus / name for name in WORDS_DRAWINGS if (corpus / name).is_file()]
    failures.check(len(drawings) == len(WORDS_DRAWINGS), f"only {len(drawings)} of the drawings found")
    browser.open(args.page)
    every = "layer,handle,entity,polyline,vertex,closed,block,space,x,y,z"
    combinations = [
        dict(columns=every, bom=True),
        dict(columns="y,x,polyline", field_separator="\t", no_separator_rows=True, layers="0,*a*"),
        dict(columns="layer,vertex,z", field_separator=";", exclude_layers="0", space="model"),
    ]
    for words in combinations:
        extra = ["--blocks"] + words_arguments(**words)
        browser.clear()
        browser.set_options(".", "any", True)
        browser.set_cad_options(blocks=True)
        browser.set_words_options(**words)
        check_as_converter(browser, reference, drawings, extra, failures)

    # The layers of a drawing on its card, with the converter's counts;
    # converting again with some of them is the converter's --layers.
    drawing = corpus / "netdxf-sample_2000.dxf"
    browser.clear()
    browser.set_words_options()
    browser.set_cad_options()
    browser.convert([drawing])
    listed = subprocess.run(reference.command + ["--line-ends=any", "--lwpolyline", "--list-layers", str(drawing)],
                            capture_output=True, text=True, check=False).stdout.splitlines()[1:]
    shown = browser.run("""return [...document.querySelectorAll("li.result .layers label")].map((l) => l.textContent)""")
    failures.check(len(shown) == len(listed) and len(listed) >= 2 and
                   all(line.split("\t")[0] in text for line, text in zip(listed, shown)),
                   f"the card's layers {shown} are not the converter's {listed}")
    browser.run("""
        document.querySelector("li.result .layers").open = true;
        document.querySelector("li.result .layers input[type=checkbox]").click();""")
    browser.click("li.result button.convert-layers")
    results = browser.wait_settled(2)
    kept = ",".join(line.split("\t")[0] for line in listed[1:])
    saved = browser.save_links("li.result:nth-child(2) a.download")
    expected = reference.convert(drawing, ".", "any", True, ["--columns=x,y,z", f"--layers={kept}"])
    failures.check(expected is not None and saved.get(csv_name(drawing)) == expected and
                   "layers-kept" in results[1]["warnings"],
                   f"the chosen layers do not give the converter's --layers={kept}: {results}")
    print(f"layers on the card: {len(shown)}, converted again with {kept}", flush=True)

    # A column list the engine refuses is the conversion's failure.
    browser.clear()
    browser.set_words_options(columns="x,X")
    results = browser.convert([drawing])
    failures.check(results[0]["state"] == "failed" and '"X"' in results[0]["status"],
                   f"a repeated column: {results}")
    print(f"a repeated column: {results[0]['status']}", flush=True)


def kinds_arguments(lines=False, points=False, curves="0", texts=False, inserts=False):
    """The converter's options for the page's controls of the entities
    beyond polylines."""
    return (["--lines"] if lines else []) + (["--points"] if points else []) + \
        ([f"--curves={curves}"] if curves != "0" else []) + (["--texts"] if texts else []) + \
        (["--inserts"] if inserts else [])


# Every kind beyond polylines once, a circle seen from below (its extrusion
# direction reversed) and one of no radius, an MTEXT with formatting codes
# in two chunks, a survey point's block reference with its attributes, and a
# polyline among them.
KINDS = crlf("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nSURVEY\n70\n2\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n0\nENDSEC\n"
             "0\nSECTION\n2\nENTITIES\n"
             "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n5\n31\n1\n"
             "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n30\n0\n40\n2\n"
             "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1\n20\n2\n30\n0\n0\nVERTEX\n10\n3\n20\n4\n30\n0\n0\nSEQEND\n"
             "0\nARC\n8\n0\n10\n0\n20\n0\n30\n0\n40\n3\n50\n30\n51\n300\n"
             "0\nELLIPSE\n8\n0\n10\n1\n20\n2\n30\n0\n11\n4\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n3.5\n"
             "0\nPOINT\n8\n0\n10\n7\n20\n8\n30\n9\n"
             "0\nCIRCLE\n8\n0\n10\n1\n20\n1\n30\n2\n40\n1\n210\n0\n220\n0\n230\n-1\n"
             "0\nCIRCLE\n8\n0\n10\n9\n20\n9\n30\n0\n40\n0\n"
             "0\nTEXT\n8\n0\n10\n2\n20\n3\n30\n0\n40\n1\n1\nP-12 %%c5\n"
             "0\nMTEXT\n8\n0\n10\n4\n20\n6\n30\n0\n40\n1\n3\n{\\fArial|b1;Spot}\\P\n1\nheight, 12.5\n"
             "0\nINSERT\n8\n0\n66\n1\n2\nSURVEY\n10\n100\n20\n200\n30\n5\n"
             "0\nATTRIB\n8\n0\n10\n100\n20\n200\n30\n5\n40\n1\n1\n17\n2\nPNT\n70\n0\n"
             "0\nATTRIB\n8\n0\n10\n100\n20\n200\n30\n5\n40\n1\n1\nTREE\n2\ncode\n70\n0\n0\nSEQEND\n"
             "0\nENDSEC\n0\nEOF\n")

# Real drawings with lines, circles, arcs, an ellipse and points, in
# blocks too.
KINDS_DRAWINGS = ["netdxf-sample_2000.dxf", "libdxf-qcad-example_R12.dxf"]


def test_kinds(browser, reference, args, failures):
    """The controls of lines, points and curves against the converter's
    options, and the offers that the left-out kinds bring, taken one after
    the other."""
    corpus = pathlib.Path(args.corpus)
    work = browser.work / "drawings"
    work.mkdir()
    kinds = make_drawing(work, "kinds.dxf", KINDS)
    drawings = [kinds] + [corpus / name for name in KINDS_DRAWINGS if (corpus / name).is_file()]
    failures.check(len(drawings) == len(KINDS_DRAWINGS) + 1, f"only {len(drawings) - 1} of the drawings found")
    browser.open(args.page)
    combinations = [
        (dict(lines=True, points=True, curves="0.01", texts=True, inserts=True),
         dict(columns="entity,x,y,z,cx,cy,cz,closed,text,attr:PNT,attr:CODE"), True),
        (dict(points=True, curves="0.1"), dict(), False),
        (dict(lines=True, curves="0.001", texts=True), dict(columns="text,cx,cy,vertex", no_separator_rows=True), True),
    ]
    for kind_options, words, blocks in combinations:
        extra = kinds_arguments(**kind_options) + words_arguments(**words) + (["--blocks"] if blocks else [])
        browser.clear()
        browser.set_options(".", "any", True)
        browser.set_cad_options(blocks=blocks)
        browser.set_kinds_options(**kind_options)
        browser.set_words_options(**words)
        check_as_converter(browser, reference, drawings, extra, failures)

    # The kinds left out, each told with its count and offered: each offer
    # taken on the result that the one before made, so that the last one
    # has every kind.
    browser.clear()
    browser.set_cad_options()
    browser.set_kinds_options()
    browser.set_words_options()
    results = browser.convert([kinds])
    texts = browser.run("""return [...document.querySelectorAll(".warnings li")].map((w) => w.textContent)""")
    failures.check(results[0]["warnings"] == ["attributed-references-left-out", "lines-left-out", "curves-left-out",
                                              "points-left-out", "texts-left-out"] and
                   "1 block reference with attributes" in texts[0] and "1 line (LINE)" in texts[1] and
                   "5 circles, arcs and ellipses" in texts[2] and "1 point (POINT)" in texts[3] and
                   "2 texts (TEXT, MTEXT)" in texts[4], f"the kinds left out: {results}, {texts}")
    offers = [("attributed-references-left-out", ["--inserts"]), ("lines-left-out", ["--inserts", "--lines"]),
              ("curves-left-out", ["--inserts", "--lines", "--curves=0.01"]),
              ("points-left-out", ["--inserts", "--lines", "--curves=0.01", "--points"]),
              ("texts-left-out", ["--inserts", "--lines", "--curves=0.01", "--points", "--texts"])]
    for number, (warning, extra) in enumerate(offers, start=1):
        browser.click(f'li.result:nth-child({number}) .warnings li[data-warning="{warning}"] button.offer')
        results = browser.wait_settled(number + 1)
        saved = browser.save_links(f"li.result:nth-child({number + 1}) a.download")
        expected = reference.convert(kinds, ".", "any", True, extra)
        left = (["unreadable-curves"] if number >= 3 else []) + [w for w, _ in offers[number:]]
        failures.check(expected is not None and saved.get("kinds.csv") == expected and
                       results[number]["warnings"] == left,
                       f"the {warning} offer does not give the converter's CSV with {extra}: {results}")
        print(f"offer {warning}: the converter's CSV with {' '.join(extra)}, warnings left {left}", flush=True)
    status = results[-1]["status"]
    failures.check("1 line" in status and "1 point" in status and "4 circles, arcs and ellipses" in status and
                   "2 texts" in status and "1 block reference as a point" in status,
                   f"the summary of every kind: {status}")
    browser.set_language("ja")
    texts = browser.run("""return [...document.querySelectorAll("li.result:nth-child(6) .warnings li")]
        .map((w) => w.textContent)""")
    failures.check(len(texts) == 1 and "円・円弧・楕円 1 個は曲線にならない" in texts[0],
                   f"the curve that makes none, in Japanese: {texts}")
    print(f"every kind: {status}; {texts}", flush=True)

    # A drawing of points alone shows them in its preview.
    points = make_drawing(work, "points.dxf", crlf(
        "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n7\n20\n8\n30\n9\n"
        "0\nPOINT\n8\n0\n10\n-3\n20\n1\n30\n0\n0\nENDSEC\n0\nEOF\n"))
    browser.clear()
    browser.set_kinds_options(points=True)
    browser.convert([points])
    try:
        shown = browser.wait(lambda: has_drawing(browser.screenshot("li.result canvas")), timeout=10, step=0.2)
    except TimeoutError:
        shown = False
    failures.check(shown, "the preview of a drawing of points alone is blank")
    print(f"the preview of points alone: drawn {shown}", flush=True)

    # A text too long to keep whole is told, and written as the converter does.
    long_text = make_drawing(work, "long-text.dxf", crlf(
        "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1\n20\n2\n30\n0\n40\n1\n1\n" + "A" * 70000 +
        "\n0\nENDSEC\n0\nEOF\n"))
    browser.clear()
    browser.set_kinds_options(texts=True)
    browser.set_words_options(columns="x,y,text")
    results = browser.convert([long_text])
    saved = browser.save_links("li.result a.download")
    expected = reference.convert(long_text, ".", "any", True, ["--texts", "--columns=x,y,text"])
    failures.check(results[0]["warnings"] == ["texts-cut"] and expected and saved.get("long-text.csv") == expected,
                   f"a text cut short: {results}")
    print(f"a text cut short: {results[0]['warnings']}, the converter's CSV", flush=True)


def test_main(browser, reference, args, failures):
    """The page's main paths, in any browser: it loads in the browser's
    language (Japanese), converts a real drawing to the converter's bytes,
    several drawings to their zip, with the options and the offers; the
    language switch, the status line, the focus and cancel."""
    engine = browser.engine
    fixtures = pathlib.Path(args.fixtures)
    work = browser.work / "drawings"
    work.mkdir()
    browser.open(args.page)

    state = browser.run("""return {lang: document.documentElement.lang, title: document.title,
        language: navigator.language, intro: document.getElementById("intro").textContent,
        separator: document.getElementById("separator").value};""")
    failures.check(state["lang"] == "ja" and "ポリライン" in state["title"] and state["intro"] and
                   state["separator"] == ".", f"{engine}: the page in Japanese: {state}")
    # The Latin letters of the Japanese texts in a face of varying widths.
    widths = browser.run("""const probe = document.createElement("span");
        document.getElementById("intro").append(probe);
        const width = (text) => { probe.textContent = text; return probe.getBoundingClientRect().width; };
        const widths = [width("iiiiiiiiii"), width("MMMMMMMMMM")];
        probe.remove();
        return widths;""")
    failures.check(widths[0] < 0.6 * widths[1],
                   f"{engine}: 'i' and 'M' of the Japanese texts are of one width: {widths}")
    # What screen readers are told: each ended drawing once, no progress.
    browser.run("""window.vernolakTold = [];
        const line = document.querySelector('[role="status"]');
        if (line) new MutationObserver(() => window.vernolakTold.push(line.textContent))
            .observe(line, { childList: true, characterData: true, subtree: true });""")
    told = lambda: browser.run("return window.vernolakTold.splice(0)")

    # A real drawing: the converter's bytes.
    corpus = [d for d in drawings_of(args.corpus) if d.stat().st_size < 1_000_000]
    drawing = max(corpus, key=lambda d: d.stat().st_size) if corpus else fixtures / "number_forms.dxf"
    results = browser.convert([drawing])
    saved = browser.save_links("li.result a.download")
    failures.check(results[0]["state"] == "done" and
                   saved.get(csv_name(drawing)) == reference.convert(drawing, ".", "legacy", False),
                   f"{engine}: {drawing.name} does not give the converter's CSV: {results}")
    messages = told()
    failures.check(len(messages) == 1 and drawing.name in messages[0] and "変換しました" in messages[0],
                   f"{engine}: the status line told {messages} for one converted drawing")
    print(f"{engine}: {drawing.name} ({drawing.stat().st_size} bytes): the converter's CSV", flush=True)

    # The offers: each converts the drawing again with the option that reads it.
    browser.clear()
    two_kinds = make_drawing(work, "two-kinds.dxf", TWO_KINDS)
    offered = [fixtures / "lf_line_ends.dxf", two_kinds]
    browser.set_options(",", "legacy", False)
    results = browser.convert(offered)
    failures.check([r["warnings"] for r in results] ==
                   [["line-feed-line-ends"], ["lightweight-polylines-left-out"]], f"{engine}: warnings {results}")
    failures.check(results[1]["status"].endswith("1 行、ポリライン 1 本"),
                   f"{engine}: the Japanese count reads {results[1]['status']!r}")
    for taken, warning in enumerate(("line-feed-line-ends", "lightweight-polylines-left-out"), start=1):
        browser.click(f'.warnings li[data-warning="{warning}"] button.offer')
        failures.check(focused_result(browser) in (d.name for d in offered),
                       f"{engine}: after the {warning} offer the focus is on {focused_result(browser)}")
        # The new result in place before the next click, which its card moves.
        browser.wait_settled(2 + taken)
    browser.wait(lambda: browser.count("a.zip-link"), timeout=60)
    archive = browser.save_links("a.zip-link")["vernolak-csv.zip"]
    with zipfile.ZipFile(io.BytesIO(archive)) as zip_file:
        zipped = {name: zip_file.read(name) for name in zip_file.namelist()}
    expected = {csv_name(offered[0]): reference.convert(offered[0], ",", "any", False),
                csv_name(offered[1]): reference.convert(offered[1], ",", "legacy", True)}
    failures.check(zipped == expected, f"{engine}: the offers' zip is not the converter's files with the options")
    messages = told()
    failures.check(len(messages) == 4, f"{engine}: the status line told {messages} for four conversions")
    print(f"{engine}: the line-feed and lightweight offers: the converter's files", flush=True)

    # English: every result, the zip link and the taken offers follow.
    browser.set_language("en")
    errors = browser.errors()
    failures.check(not errors, f"{engine}: the switch to English: {errors[:3]}")
    page = browser.run("""return {
        statuses: [...document.querySelectorAll("li.result .status")].map((s) => s.textContent),
        zips: [...document.querySelectorAll("a.zip-link")].map((a) => a.textContent),
        offers: [...document.querySelectorAll('li[data-warning="line-feed-line-ends"] button.offer, ' +
            'li[data-warning="lightweight-polylines-left-out"] button.offer')].map((b) => b.disabled),
        lightweight: document.querySelector('.warnings li[data-warning="lightweight-polylines-left-out"]').textContent};""")
    failures.check(len(page["statuses"]) == 4 and all(s.startswith("Converted.") for s in page["statuses"]) and
                   len(page["zips"]) == 1 and page["zips"][0].startswith("Save all"),
                   f"{engine}: after the switch the results read {page}")
    failures.check(page["offers"] == [True, True], f"{engine}: taken offers after the switch: {page['offers']}")
    # The first two-kinds.dxf is the one converted without lightweight polylines.
    summary = browser.results()[2]
    failures.check(summary["name"] == "two-kinds.dxf" and summary["status"].endswith("1 row, 1 polyline") and
                   page["lightweight"].startswith("1 lightweight polyline (LWPOLYLINE) was not converted."),
                   f"{engine}: the English counts read {summary['status']!r}, {page['lightweight']!r}")
    failures.check(not told(), f"{engine}: the switch was read out as new outcomes")
    print(f"{engine}: English: results, zip link, taken offers and counts", flush=True)

    # Several drawings with other options, those of a CAD program's reading
    # among them (a real drawing with block references, a spline and
    # bulges): their zip. One has no polyline to preview; the switch back
    # to Japanese goes through its result too.
    browser.clear()
    several = [fixtures / "closed_and_open.dxf", fixtures / "number_forms.dxf", fixtures / "no_entities_section.dxf"]
    cad_drawing = pathlib.Path(args.corpus) / "netdxf-sample_2000.dxf"
    if cad_drawing.is_file():
        several.append(cad_drawing)
    browser.set_options(",", "any", True)
    browser.set_cad_options(True, True, "0.01", "0.01")
    results = browser.convert(several)
    browser.wait(lambda: browser.count("a.zip-link"), timeout=60)
    archive = browser.save_links("a.zip-link")["vernolak-csv.zip"]
    with zipfile.ZipFile(io.BytesIO(archive)) as zip_file:
        zipped = {name: zip_file.read(name) for name in zip_file.namelist()}
    expected = {csv_name(d): reference.convert(d, ",", "any", True, cad_arguments(True, True, "0.01", "0.01"))
                for d in several}
    failures.check(zipped == expected, f"{engine}: the zip holds {sorted(zipped)}, not the converter's files")
    messages = told()
    failures.check(sorted(m.split(": ")[0] for m in messages) == sorted(d.name for d in several),
                   f"{engine}: the status line told {messages} for three drawings")
    print(f"{engine}: {len(several)} drawings, separator ',', any line ends, lightweight, blocks, world, "
          "arcs and splines: their zip", flush=True)
    browser.set_language("ja")
    errors = browser.errors()
    failures.check(not errors, f"{engine}: the switch to Japanese: {errors[:3]}")
    page = browser.run("""return {
        statuses: [...document.querySelectorAll("li.result .status")].map((s) => s.textContent),
        empty: [...document.querySelectorAll(".preview p")].map((p) => p.textContent),
        zips: [...document.querySelectorAll("a.zip-link")].map((a) => a.textContent)};""")
    failures.check(len(page["statuses"]) == len(several) and all(s.startswith("変換しました") for s in page["statuses"]) and
                   "表示するポリラインはありません。" in page["empty"] and "ZIP" in page["zips"][0],
                   f"{engine}: after the switch to Japanese: {page}")
    print(f"{engine}: Japanese again, through a result without a preview", flush=True)

    # Cancel from the keyboard: the focus stays on the result.
    big = make_big_drawing(work / "big.dxf")
    browser.pick([str(big.resolve())])
    browser.wait(lambda: browser.run(
        'const p = document.querySelector("li.result progress"); return p && p.value > 0;'), timeout=30)
    failures.check(browser.count("[aria-live] progress, [role=status] progress, [role=log] progress") == 0,
                   f"{engine}: the progress is in a live region, read out at every step")
    browser.press('li.result[data-state="reading"] button.cancel', "Enter")
    browser.wait(lambda: browser.run('return document.querySelector(\'li[data-name="big.dxf"]\').dataset.state '
                                     '=== "cancelled"'), timeout=10)
    failures.check(focused_result(browser) == "big.dxf",
                   f"{engine}: after a cancel by keyboard the focus is on {focused_result(browser)}")
    failures.check(told() == ["big.dxf：中止しました。CSV は作られていません。"],
                   f"{engine}: the cancel was not told")
    time.sleep(1.0)  # anything the stopped worker had still sent would show now
    failures.check(browser.count('li[data-name="big.dxf"] a.download') == 0, f"{engine}: a CSV after cancel")
    # The page goes on converting after a cancel.
    browser.clear()
    browser.set_options(".", "legacy", False)
    browser.set_cad_options()
    results = browser.convert([fixtures / "closed_and_open.dxf"])
    saved = browser.save_links("li.result a.download")
    failures.check(saved.get("closed_and_open.csv") == (fixtures / "closed_and_open.csv").read_bytes(),
                   f"{engine}: after a cancel the next drawing does not convert: {results}")
    print(f"{engine}: cancel by keyboard: no CSV, the focus on the result, the next drawing converts", flush=True)
    # The preview, moved into its card rebuilt in the other language, is
    # still drawn.
    def drawn():
        try:
            return browser.wait(lambda: has_drawing(browser.screenshot("li.result canvas")), timeout=10, step=0.2)
        except TimeoutError:
            return False
    before = drawn()
    browser.set_language("en")
    after = drawn()
    failures.check(before and after, f"{engine}: the preview drawn before the switch {before}, after it {after}")
    print(f"{engine}: the preview after the language switch", flush=True)
    big.unlink()


def test_accessibility(browser, reference, args, failures):
    """axe-core in the page: no serious or critical violation in either
    language, before and after conversions (a preview, warnings and their
    offers, a failure, a zip)."""
    axe = (pathlib.Path(args.node_modules) / "axe-core" / "axe.min.js").read_text()
    fixtures = pathlib.Path(args.fixtures)
    work = browser.work / "drawings"
    work.mkdir()
    browser.open(args.page)
    # Put in by the driver, which the page's policy does not bind.
    browser.run(axe + "\n;return true;")

    def check(label):
        # The rules that passed are counted too: a run that checked nothing
        # would pass as well.
        passed, violations = browser.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document).then((result) => done([result.passes.length, result.violations
                .filter((v) => v.impact === "serious" || v.impact === "critical")
                .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)]),
                (error) => done([0, [String(error)]]));""")
        failures.check(passed >= 10 and not violations, f"{label}: {passed} rules passed; {violations}")
        print(f"axe, {label}: {passed} rules passed, {len(violations)} serious or critical violations", flush=True)

    for lang in ("ja", "en"):
        browser.set_language(lang)
        check(f"{lang}, before a conversion")
    browser.convert([fixtures / "closed_and_open.dxf", fixtures / "lf_line_ends.dxf",
                     make_drawing(work, "two-kinds.dxf", TWO_KINDS),
                     make_drawing(work, "drawing.dwg", b"AC1015\x00\x00\x00\x00\x00\x00\x03\x00" + bytes(64))])
    browser.click('.warnings li[data-warning="line-feed-line-ends"] button.offer')
    browser.wait_settled(5)
    browser.wait(lambda: browser.count("a.zip-link"), timeout=60)
    for lang in ("en", "ja"):
        browser.set_language(lang)
        check(f"{lang}, after conversions")


def test_language(browser_for, reference, args, failures):
    for language, separator, lang, title_word in [("de-DE", ",", "en", "VERNOLAK"),
                                                  ("ja-JP", ".", "ja", "ポリライン"),
                                                  ("en-US", ".", "en", "polyline")]:
        browser = browser_for(language)
        try:
            browser.open(args.page)
            state = browser.run("""return {
                separator: document.getElementById("separator").value,
                lang: document.documentElement.lang, title: document.title,
                language: navigator.language};""")
            failures.check(state["separator"] == separator and state["lang"] == lang and
                           title_word in state["title"], f"--lang={language}: {state}")
            drawing = pathlib.Path(args.fixtures) / "number_forms.dxf"
            browser.convert([drawing])
            saved = browser.save_links("li.result a.download")
            expected = reference.convert(drawing, separator, "legacy", False)
            failures.check(saved.get("number_forms.csv") == expected,
                           f"--lang={language}: the CSV is not the converter's with {separator!r}: "
                           f"{saved.get('number_forms.csv')!r:.200} instead of {expected!r:.200}")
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
    parser.add_argument("group", choices=["conversions", "warnings", "language", "failures", "main", "accessibility", "cad",
                                          "words", "kinds"])
    parser.add_argument("--browser", choices=sorted(BROWSERS), default="chromium")
    parser.add_argument("--page", required=True, help="the page's file (or its http:// address)")
    parser.add_argument("--reference", required=True, help="the converter's command")
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--corpus", default="")
    parser.add_argument("--node-modules", default="", help="the folder of the tests' npm packages")
    args = parser.parse_args()
    kind = BROWSERS[args.browser]
    for program in kind.programs:
        if not os.access(program, os.X_OK):
            print(f"page_test.py: {program} is missing", file=sys.stderr)
            return 77
    if kind is WebKit and not os.environ.get("DISPLAY"):
        print("page_test.py: WebKit needs an X display (xvfb-run)", file=sys.stderr)
        return 77
    Firefox.node_modules = pathlib.Path(args.node_modules).resolve()
    if not args.page.startswith("http://") and not pathlib.Path(args.page).is_file():
        print(f"page_test.py: no page at {args.page}", file=sys.stderr)
        return 1

    failures = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"vernolak-page-{args.browser}-{args.group}-"))
    reference = Reference(args.reference, work)
    try:
        if args.group == "language":
            counter = itertools.count()

            def browser_for(language):
                folder = work / f"browser-{next(counter)}"
                folder.mkdir()
                return kind(folder, language)
            test_language(browser_for, reference, args, failures)
        else:
            # The main paths run in a Japanese browser: the page's first
            # language, switched to English on the way.
            browser = kind(work, "ja-JP" if args.group == "main" else "en-US")
            try:
                {"conversions": test_conversions, "warnings": test_warnings, "failures": test_failures,
                 "main": test_main, "accessibility": test_accessibility, "cad": test_cad,
                 "words": test_words, "kinds": test_kinds}[args.group](browser, reference, args, failures)
                browser.check_nothing_left(failures)
            except Exception as error:  # the page did not get where the group needs it
                traceback.print_exc()
                failures.check(False, f"{args.group} stopped: {type(error).__name__}: {error}")
            finally:
                browser.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    passed = failures.checks - len(failures.messages)
    print(f"page_test.py {args.group} in {args.browser}")
    print(f"{passed} passed, {len(failures.messages)} failed")
    return 0 if not failures.messages else 1


if __name__ == "__main__":
    sys.exit(main())
