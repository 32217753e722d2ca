#!/usr/bin/env python3
"""Builds the one-file page: inlines the styles, the scripts, the worker (the
engine that emscripten made, with its WebAssembly embedded, and its glue) and
the bundled npm libraries into the template, and writes the page's
Content-Security-Policy with the hashes of exactly these inline scripts and
styles.

    build_page.py --template T --page-dir D --module M --wasm W --fflate F --out OUT
"""
import argparse
import base64
import hashlib
import pathlib
import re
import sys


def sha256_source(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def checked(text, name, tag):
    # An inline script or style ends at the first "</script" or "</style".
    if re.search("</" + tag, text, re.IGNORECASE):
        sys.exit(f"build_page.py: {name} holds </{tag} and cannot be inlined")
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--template", required=True)
    parser.add_argument("--page-dir", required=True)
    parser.add_argument("--module", required=True, help="emscripten's JavaScript of the engine")
    parser.add_argument("--wasm", required=True, help="the engine's WebAssembly")
    parser.add_argument("--fflate", required=True, help="fflate's browser build (umd/index.js)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    page_dir = pathlib.Path(args.page_dir)
    html = pathlib.Path(args.template).read_text(encoding="utf-8")
    scripts = []
    styles = []

    def inline_js(match):
        name = match.group(1)
        path = pathlib.Path(args.fflate) if name == "fflate" else page_dir / name
        text = checked(path.read_text(encoding="utf-8"), name, "script")
        scripts.append(text)
        return text

    def inline_css(match):
        text = checked((page_dir / match.group(1)).read_text(encoding="utf-8"), match.group(1),
                       "style")
        styles.append(text)
        return text

    # The WebAssembly goes to the module as its wasmBinary, so that the
    # module never tries to load it from a URL (which the policy forbids).
    wasm = base64.b64encode(pathlib.Path(args.wasm).read_bytes()).decode("ascii")
    worker = checked(f'var kVernolakWasm = "{wasm}";\n' +
                     pathlib.Path(args.module).read_text(encoding="utf-8") + "\n" +
                     (page_dir / "worker.js").read_text(encoding="utf-8"), "the worker", "script")

    html = re.sub(r"@INLINE_JS ([\w.]+)@", inline_js, html)
    html = re.sub(r"@INLINE_CSS ([\w.]+)@", inline_css, html)
    html = html.replace("@INLINE_WORKER@", worker)

    # No request of any kind: everything the page needs is in it. The
    # worker, started from a blob: URL, inherits this policy; it compiles
    # the engine's WebAssembly ('wasm-unsafe-eval', which allows no eval()
    # of script text). The icon is an empty data: URL, so that no browser
    # asks a server for /favicon.ico.
    policy = "; ".join([
        "default-src 'none'",
        "script-src " + " ".join([sha256_source(s) for s in scripts] + ["'wasm-unsafe-eval'"]),
        "style-src " + " ".join(sha256_source(s) for s in styles),
        "worker-src blob:",
        "img-src data:",
        "connect-src 'none'",
        "form-action 'none'",
        "base-uri 'none'",
    ])
    html = html.replace("@CONTENT_SECURITY_POLICY@", policy)
    pathlib.Path(args.out).write_text(html, encoding="utf-8")


if __name__ == "__main__":
    main()
