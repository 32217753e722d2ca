#!/usr/bin/python3
"""Times the page against the native converter on one drawing, and measures
how much memory the browser takes while the page converts it.

    web_bench.py --page PAGE --convert NATIVE --drawing DXF [--expected CSV] [-n RUNS]

Each run of the page: a fresh headless Chromium loads the page from file://,
the drawing is picked as a user picks it, and the time runs from the pick to
the result with its CSV link (the page's own clock, performance.now()). The
CSV is then saved through its link and compared with the native converter's.
Memory: the proportional set size (Pss, /proc/PID/smaps_rollup) of all of
Chromium's processes, summed, sampled every 50 ms; the growth is the peak
during the conversion minus the sum just before the pick.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def descendants(pid):
    """pid and all its descendants."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry.name))
        except (OSError, IndexError):
            pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo += children.get(current, [])
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


class Sampler(threading.Thread):
    def __init__(self, root):
        super().__init__(daemon=True)
        self.root = root
        self.peak = 0
        self.running = True

    def run(self):
        while self.running:
            self.peak = max(self.peak, pss_kib(descendants(self.root)))
            time.sleep(0.05)


def page_run(page, drawing, work):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    downloads = tempfile.mkdtemp(prefix="downloads-", dir=work)
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--lang=en-US", f"--user-data-dir={profile}"]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": "en-US"})
    service = Service("/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    try:
        driver.get(pathlib.Path(page).resolve().as_uri())
        driver.execute_script('document.getElementById("separator").value = ".";')
        # The worker compiles the engine and the browser settles: the sum
        # before the pick is taken once it no longer changes.
        root = service.process.pid
        previous = -1
        for _ in range(40):
            time.sleep(0.5)
            current = pss_kib(descendants(root))
            if abs(current - previous) < 1024:
                break
            previous = current
        before = pss_kib(descendants(root))
        sampler = Sampler(root)
        sampler.start()
        driver.execute_script("""
            window.benchStart = 0;
            document.getElementById("files").addEventListener("change",
                () => { window.benchStart = performance.now(); }, { capture: true, once: true });
            new MutationObserver(() => {
                if (document.querySelector('li.result[data-state="done"] a.download') && !window.benchEnd)
                    window.benchEnd = performance.now();
            }).observe(document.getElementById("batches"), { subtree: true, childList: true, attributes: true });
        """)
        driver.find_element(By.ID, "files").send_keys(str(pathlib.Path(drawing).resolve()))
        while not driver.execute_script("return window.benchEnd || (document.querySelector('li.result[data-state=\"failed\"]') ? -1 : 0)"):
            time.sleep(0.05)
        seconds = driver.execute_script("return (window.benchEnd - window.benchStart) / 1000")
        sampler.running = False
        sampler.join()
        after = pss_kib(descendants(root))
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        link = driver.find_element(By.CSS_SELECTOR, "a.download")
        name = link.get_attribute("download")
        link.click()
        saved = pathlib.Path(downloads) / name
        for _ in range(1200):
            if saved.exists() and not any(p.suffix == ".crdownload" for p in pathlib.Path(downloads).iterdir()):
                break
            time.sleep(0.1)
        return seconds, before, sampler.peak, after, saved
    finally:
        driver.quit()


def native_run(convert, drawing, work):
    base = pathlib.Path(work) / "native"
    out = base.with_suffix(".csv")
    if out.exists():
        out.unlink()
    started = time.monotonic()
    subprocess.run([convert, "--decimal-separator=.", "-o", str(base), drawing], check=True)
    return time.monotonic() - started, out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--convert", required=True)
    parser.add_argument("--drawing", required=True)
    parser.add_argument("-n", type=int, default=3)
    args = parser.parse_args()
    size = os.path.getsize(args.drawing)
    with tempfile.TemporaryDirectory(prefix="vernolak-web-bench-") as work:
        native_times, page_times, growths = [], [], []
        native_csv = None
        for run in range(1, args.n + 1):
            seconds, native_csv = native_run(args.convert, args.drawing, work)
            native_times.append(seconds)
            seconds, before, peak, after, saved = page_run(args.page, args.drawing, work)
            page_times.append(seconds)
            growths.append(peak - before)
            same = saved.exists() and saved.stat().st_size == native_csv.stat().st_size and \
                subprocess.run(["cmp", "-s", str(saved), str(native_csv)]).returncode == 0
            print(f"run {run}: native {native_times[-1]:.2f} s, page {seconds:.2f} s; Chromium's Pss "
                  f"{before / 1024:.0f} MiB before, peak {peak / 1024:.0f} MiB, {after / 1024:.0f} MiB "
                  f"after; CSV {'equal to' if same else 'DIFFERENT from'} the native one", flush=True)
            saved.unlink(missing_ok=True)
            if not same:
                return 1
        csv_size = native_csv.stat().st_size
        native = statistics.median(native_times)
        page = statistics.median(page_times)
        growth = statistics.median(growths)
        print()
        print(f"drawing {size / 1e6:.1f} MB, CSV {csv_size / 1e6:.1f} MB; medians of {args.n} runs:")
        print(f"  native converter {native:.2f} s ({size / 1e6 / native:.0f} MB/s)")
        print(f"  page             {page:.2f} s ({size / 1e6 / page:.0f} MB/s)")
        print(f"  ratio page / native: {page / native:.2f} (goal: at most 3): "
              f"{'met' if page / native <= 3 else 'NOT met'}")
        print(f"  Chromium's memory growth while converting (peak Pss of all its processes minus "
              f"the Pss before the pick): {growth / 1024:.0f} MiB, "
              f"{100 * growth * 1024 / size:.0f}% of the drawing's size")
    return 0


if __name__ == "__main__":
    sys.exit(main())
