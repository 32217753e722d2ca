// Firefox for page_test.py: Debian's Firefox ESR driven by puppeteer-core
// over WebDriver BiDi (no driver to download), taking one command a line of
// JSON on standard input and answering one line of JSON on standard output,
// so that the page's tests are written once for every browser.
//
//     node firefox_bridge.mjs NODE_MODULES FIREFOX LANGUAGE DOWNLOAD_FOLDER PROFILE_FOLDER
//
// NODE_MODULES is the folder that `npm ci` filled from this folder's lock file.
// Commands: {op: "goto", url}, {op: "eval", script, args} (a function body
// that reads arguments and may return a promise), {op: "upload", selector,
// paths}, {op: "click", selector, index}, {op: "press", selector, key},
// {op: "screenshot", selector}, {op: "logs"}, {op: "quit"}. Answers:
// {value} or {error}.
import { createRequire } from "node:module";
import readline from "node:readline";

const [modules, firefox, language, downloads, profile] = process.argv.slice(2);
const puppeteer = createRequire(`${modules}/`)("puppeteer-core");
const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: firefox,
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1280, height: 1000 },
    extraPrefsFirefox: {
        "intl.accept_languages": language,
        "intl.locale.requested": language,
        // Links with a download name save into the test's folder, unasked.
        "browser.download.dir": downloads,
        "browser.download.folderList": 2,
        "browser.download.useDownloadDir": true,
        "browser.download.always_ask_before_handling_new_types": false,
        "browser.download.alwaysOpenPanel": false,
        "browser.download.manager.showWhenStarting": false,
        "browser.helperApps.neverAsk.saveToDisk": "text/csv,application/zip,application/octet-stream",
    },
});
const page = await browser.newPage();
const logs = [];
page.on("console", (message) => logs.push({ level: message.type(), text: message.text() }));
page.on("pageerror", (error) => logs.push({ level: "error", text: String(error) }));

async function element(selector, index = 0) {
    const all = await page.$$(selector);
    if (index >= all.length) throw new Error(`no element ${index} for ${selector}`);
    return all[index];
}

const commands = {
    goto: ({ url }) => page.goto(url, { waitUntil: "load" }).then(() => null),
    eval: ({ script, args }) =>
        page.evaluate(`(async function () { ${script} }).apply(null, ${JSON.stringify(args || [])})`),
    upload: async ({ selector, paths }) => (await element(selector)).uploadFile(...paths).then(() => null),
    click: async ({ selector, index }) => (await element(selector, index)).click().then(() => null),
    press: async ({ selector, key }) => {
        await (await element(selector)).focus();
        await page.keyboard.press(key);
        return null;
    },
    screenshot: async ({ selector }) =>
        (await element(selector)).screenshot({ encoding: "base64" }),
    logs: () => logs.splice(0),
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
    const command = JSON.parse(line);
    if (command.op === "quit") break;
    let answer;
    try {
        const value = await commands[command.op](command);
        answer = { value: value === undefined ? null : value };
    } catch (error) {
        answer = { error: String(error && error.message ? error.message : error) };
    }
    process.stdout.write(JSON.stringify(answer) + "\n");
}
await browser.close();
