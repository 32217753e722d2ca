#!/usr/bin/python3
"""Saves a picture of the page with a converted drawing and its preview:
headless Chromium loads the page from file://, converts the drawing as a
user picks it, and the picture shows the window's top down to the preview.

    screenshot_page.py PAGE DRAWING OUT.png [LANGUAGE]
"""
import pathlib
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def main():
    page, drawing, out = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    language = sys.argv[4] if len(sys.argv) > 4 else "ja-JP"
    with tempfile.TemporaryDirectory(prefix="vernolak-shot-") as profile:
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                         "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                         "--window-size=1100,1400", f"--lang={language}",
                         f"--user-data-dir={profile}"]:
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.get(page.as_uri())
            driver.find_element(By.ID, "files").send_keys(str(drawing))
            for _ in range(600):
                if driver.find_elements(By.CSS_SELECTOR, 'li.result[data-state="done"] canvas'):
                    break
                time.sleep(0.05)
            else:
                sys.exit("screenshot_page.py: the drawing did not convert")
            time.sleep(0.5)  # the preview is drawn in the next frame
            driver.save_screenshot(str(out))
        finally:
            driver.quit()


if __name__ == "__main__":
    main()
