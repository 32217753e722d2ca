// The page: its texts, options and drop zone, the queue of drawings that the
// worker converts one at a time, and each drawing's result with its
// warnings, CSV link and preview.
"use strict";

(() => {
    // Points kept for a drawing's preview; beyond them the page says so.
    const kPreviewPoints = 500000;
    // CSV chunks are gathered into one Blob per this many bytes, so that the
    // browser can keep them out of the page's memory.
    const kFoldBytes = 16 << 20;
    // ConversionStep values of the engine's report.
    const kStepReadInput = 4;
    const kStepOutOfMemory = 8;

    const $ = (id) => document.getElementById(id);
    // The page's fixed texts: element id and key of the text table.
    const kStaticTexts = [
        ["options-heading", "optionsHeading"], ["separator-label", "separatorLabel"],
        ["separator-period", "separatorPeriod"], ["separator-comma", "separatorComma"],
        ["line-ends-label", "lineEndsLabel"], ["line-ends-legacy", "lineEndsLegacy"],
        ["line-ends-any", "lineEndsAny"], ["lightweight-label", "lightweightLabel"],
        ["pick-label", "pickLabel"], ["drop-hint", "dropHint"], ["clear", "clearButton"],
        ["results-heading", "resultsHeading"], ["no-results", "noResults"],
    ];
    let texts = VernolakTexts.ja;

    // --- the worker ------------------------------------------------------------
    const workerUrl = URL.createObjectURL(
        new Blob([$("worker-source").textContent], { type: "text/javascript" }));
    let worker = null;
    const queue = [];    // jobs waiting
    let running = null;  // the job the worker converts

    function startWorker() {
        worker = new Worker(workerUrl);
        worker.onmessage = (event) => onWorkerMessage(event.data);
        worker.onerror = (event) => {
            event.preventDefault();
            if (running) finishJob(running, { succeeded: false, failedStep: -1, error: String(event.message || "") });
        };
    }

    function onWorkerMessage(message) {
        const job = running;
        if (!job || message.id !== job.id) return;
        switch (message.type) {
            case "progress":
                job.bytesRead = message.bytesRead;
                renderProgress(job);
                break;
            case "chunk":
                job.pending.push(message.bytes);
                job.pendingBytes += message.bytes.byteLength;
                if (job.pendingBytes >= kFoldBytes) foldChunks(job);
                break;
            case "discard":
                job.parts = [];
                job.pending = [];
                job.pendingBytes = 0;
                break;
            case "report":
                finishJob(job, message.report);
                break;
        }
    }

    function foldChunks(job) {
        job.parts.push(new Blob(job.pending));
        job.pending = [];
        job.pendingBytes = 0;
    }

    function runNext() {
        if (running || queue.length === 0) return;
        running = queue.shift();
        running.state = "reading";
        render(running);
        if (!worker) startWorker();
        worker.postMessage({
            type: "convert",
            id: running.id,
            file: running.file,
            separator: running.options.separator,
            lineEndsAny: running.options.lineEndsAny,
            lightweight: running.options.lightweight,
            maxPoints: kPreviewPoints,
        });
    }

    function finishJob(job, report) {
        if (report.succeeded) {
            foldChunks(job);
            job.csv = new Blob(job.parts, { type: "text/csv" });
            job.url = URL.createObjectURL(job.csv);
        }
        job.parts = job.pending = [];
        job.report = report;
        job.state = report.succeeded ? "done" : "failed";
        running = null;
        render(job);
        settleBatch(job.batch);
        runNext();
    }

    function cancel(job) {
        if (job === running) {
            // The engine runs without a break until the drawing's end; the
            // worker is stopped and a fresh one takes the next drawing.
            worker.terminate();
            worker = null;
            running = null;
        } else {
            const index = queue.indexOf(job);
            if (index < 0) return;
            queue.splice(index, 1);
        }
        job.parts = job.pending = [];
        job.state = "cancelled";
        render(job);
        settleBatch(job.batch);
        runNext();
    }

    // --- drawings in, results out ---------------------------------------------
    let nextId = 1;
    const allBatches = [];

    function currentOptions() {
        return {
            separator: $("separator").value,
            lineEndsAny: $("line-ends").value === "any",
            lightweight: $("lightweight").checked,
        };
    }

    function convertFiles(files) {
        if (files.length === 0) return;
        const batch = { jobs: [], element: document.createElement("div"), zip: null, zipToken: 0 };
        batch.element.className = "batch";
        batch.list = document.createElement("ul");
        batch.list.className = "results";
        batch.zipElement = document.createElement("p");
        batch.zipElement.className = "zip";
        batch.element.append(batch.list, batch.zipElement);
        $("batches").prepend(batch.element);
        allBatches.push(batch);
        const options = currentOptions();
        for (const file of files) addJob(batch, file, options, null);
        renderEmpty();
        runNext();
    }

    function addJob(batch, file, options, after) {
        const job = {
            id: nextId++, batch, file, options, state: "waiting", bytesRead: 0,
            parts: [], pending: [], pendingBytes: 0, csv: null, url: null, report: null,
            csvName: csvNameOf(file.name),
        };
        job.element = document.createElement("li");
        job.element.className = "result";
        if (after) after.element.after(job.element);
        else batch.list.append(job.element);
        batch.jobs.push(job);
        queue.push(job);
        render(job);
        return job;
    }

    // plan.dxf gives plan.csv: the last extension is replaced, as the
    // command-line converter does.
    function csvNameOf(name) {
        const dot = name.lastIndexOf(".");
        return (dot > 0 ? name.slice(0, dot) : name) + ".csv";
    }

    // --- rendering ----------------------------------------------------------------
    // A card is rebuilt whenever its drawing changes state and when the
    // language changes. The preview is made once and moved into the new
    // card; the keyboard focus stays on the control of the same kind, or
    // moves to the card itself when that control is gone (a cancel button
    // once the drawing is converted), never to the page's body.
    function render(job) {
        const element = job.element;
        element.dataset.state = job.state;
        element.dataset.name = job.file.name;
        element.classList.toggle("failed", job.state === "failed");
        element.tabIndex = -1;
        const focused = element.contains(document.activeElement) ? document.activeElement : null;
        const focusKey = focused && focused !== element ? focused.dataset.focusKey || "" : null;
        element.replaceChildren();

        const heading = document.createElement("h3");
        heading.textContent = job.file.name;
        const used = document.createElement("p");
        used.className = "options-used";
        used.textContent = texts.optionsUsed(job.options.separator, job.options.lineEndsAny, job.options.lightweight);
        element.append(heading, used);

        if (job.state === "waiting" || job.state === "reading") {
            renderWorking(job);
        } else {
            renderOutcome(job);
        }
        if (focused) {
            const again = focusKey && element.querySelector(`[data-focus-key="${focusKey}"]:not(:disabled)`);
            (again || element).focus({ preventScroll: true });
        }
        announce(job);
    }

    function renderWorking(job) {
        const line = document.createElement("p");
        line.className = "status";
        const progress = document.createElement("progress");
        progress.max = Math.max(job.file.size, 1);
        progress.value = job.bytesRead;
        progress.setAttribute("aria-label", texts.progressLabel(job.file.name));
        const label = document.createElement("span");
        label.className = "progress-text";
        const button = document.createElement("button");
        button.type = "button";
        button.className = "cancel";
        button.dataset.focusKey = "cancel";
        button.textContent = texts.cancelButton;
        button.setAttribute("aria-label", texts.cancelButtonLabel(job.file.name));
        button.addEventListener("click", () => cancel(job));
        line.append(progress, " ", label, " ", button);
        job.element.append(line);
        job.progress = progress;
        job.progressText = label;
        renderProgress(job);
    }

    function renderOutcome(job) {
        const element = job.element;
        job.progress = job.progressText = null;
        const status = document.createElement("p");
        status.className = "status";
        status.textContent = outcomeText(job);
        element.append(status);
        if (job.state === "cancelled") return;
        renderWarnings(job);
        if (job.state !== "done") return;

        const linkLine = document.createElement("p");
        const link = document.createElement("a");
        link.className = "download";
        link.dataset.focusKey = "download";
        link.href = job.url;
        link.download = job.csvName;
        link.textContent = texts.download(job.csvName);
        linkLine.append(link);
        element.append(linkLine);

        if (!job.preview) job.preview = makePreview(job);
        const preview = job.preview;
        element.append(preview.box);
        preview.update();
    }

    // The one line that says how a drawing ended, on its card and to
    // screen readers.
    function outcomeText(job) {
        const report = job.report;
        if (job.state === "cancelled") return texts.cancelled;
        if (job.state === "failed") return texts.notConverted(failureText(report));
        return `${texts.converted} ${texts.summary(report.rows, report.polylines, report.lightweightPolylines)}`;
    }

    // The page's status line, which screen readers read out: one message
    // for each drawing that has ended, told once (the progress is not).
    function announce(job) {
        if (job.state === "waiting" || job.state === "reading" || job.announced) return;
        job.announced = true;
        $("status-line").textContent = texts.outcome(job.file.name, outcomeText(job));
    }

    function capText(report) {
        return texts.previewCap(Math.min(report.verticesSeen, kPreviewPoints), report.verticesSeen);
    }

    // A drawing's preview: its box, and update(), which puts the current
    // language's texts in and redraws the canvas once the box is in the
    // card again (a canvas taken out of the page and put back can show
    // blank until it is drawn again).
    function makePreview(job) {
        const report = job.report;
        const box = document.createElement("div");
        box.className = "preview";
        if (!VernolakPreview.hasVertices(report.points)) {
            const empty = document.createElement("p");
            box.append(empty);
            return { box, update: () => (empty.textContent = texts.previewEmpty) };
        }
        const canvas = document.createElement("canvas");
        canvas.tabIndex = 0;
        canvas.dataset.focusKey = "preview";
        canvas.setAttribute("role", "img");
        const help = document.createElement("p");
        help.className = "preview-help";
        box.append(canvas, help);
        let cap = null;
        if (report.verticesSeen > kPreviewPoints) {
            cap = document.createElement("p");
            cap.className = "preview-cap";
            box.append(cap);
        }
        let view = null;
        const update = () => {
            canvas.setAttribute("aria-label", texts.previewLabel(job.file.name));
            help.textContent = texts.previewHelp;
            if (cap) cap.textContent = capText(report);
            // Drawn once the box is in the page and has its size.
            requestAnimationFrame(() => {
                if (!view) view = VernolakPreview.create(canvas, report.points);
                else view.redraw();
            });
        };
        return { box, update };
    }

    function failureText(report) {
        if (report.failedStep === kStepReadInput) return texts.readFailed;
        if (report.failedStep === kStepOutOfMemory) return texts.outOfMemory;
        return report.error ? `${texts.otherFailure}: ${report.error}` : texts.otherFailure;
    }

    // The converter's warnings about the drawing, with the offers to convert
    // it again with the option that reads it.
    function renderWarnings(job) {
        const report = job.report;
        const list = document.createElement("ul");
        list.className = "warnings";
        job.offersTaken ??= new Set();
        const add = (kind, text, offer, changes) => {
            const item = document.createElement("li");
            item.dataset.warning = kind;
            item.append(text);
            if (offer) {
                const button = document.createElement("button");
                button.type = "button";
                button.className = "offer";
                button.dataset.focusKey = `offer-${kind}`;
                button.textContent = offer;
                // An offer is taken once; it stays so in the other language.
                button.disabled = job.offersTaken.has(kind);
                button.addEventListener("click", () => {
                    job.offersTaken.add(kind);
                    button.disabled = true;
                    const again = addJob(job.batch, job.file, { ...job.options, ...changes }, job);
                    // The keyboard goes on at the new result, not at the
                    // page's top where a disabled button would leave it.
                    again.element.focus();
                    settleBatch(job.batch);
                    runNext();
                });
                item.append(button);
            }
            list.append(item);
        };
        if (report.binaryDxf) add("binary", texts.warnBinary);
        if (report.dwgFile) add("dwg", texts.warnDwg);
        if (report.lineFeedInsideLine) add("line-feed", texts.warnLineFeed, texts.offerLineFeed, { lineEndsAny: true });
        if (report.lightweightPolylinesSkipped > 0) {
            add("lightweight", texts.warnLightweight(report.lightweightPolylinesSkipped), texts.offerLightweight,
                { lightweight: true });
        }
        if (report.succeeded && !report.entitiesSectionFound && !report.binaryDxf && !report.dwgFile &&
            !report.lineFeedInsideLine) {
            add("no-entities", texts.warnNoEntities);
        }
        if (list.children.length > 0) job.element.append(list);
    }

    function renderProgress(job) {
        if (!job.progress) return;
        job.progress.value = job.bytesRead;
        job.progressText.textContent =
            job.state === "waiting" ? texts.waiting : texts.reading(job.bytesRead, job.file.size);
    }

    function renderEmpty() {
        $("no-results").hidden = $("batches").children.length > 0;
    }

    // --- the zip of a batch ------------------------------------------------------------
    // Once every drawing of a batch of several has its result, one zip holds
    // the CSV file of each drawing, from its latest conversion.
    function settleBatch(batch) {
        const token = ++batch.zipToken;
        if (batch.zipUrl) URL.revokeObjectURL(batch.zipUrl);
        batch.zipUrl = null;
        batch.zipElement.replaceChildren();
        const files = new Set(batch.jobs.map((job) => job.file));
        if (files.size < 2 || batch.jobs.some((job) => job.state === "waiting" || job.state === "reading")) return;
        const latest = new Map();
        for (const job of batch.jobs) if (job.state === "done") latest.set(job.file, job);
        if (latest.size < 2) return;
        batch.zipElement.textContent = texts.zipMaking;
        const entries = [...latest.values()].map((job) => ({ name: job.csvName, blob: job.csv }));
        VernolakZip.make(entries).then((zip) => {
            if (token !== batch.zipToken) return;
            batch.zipUrl = URL.createObjectURL(zip);
            batch.zipCount = entries.length;
            renderZip(batch);
        }, () => batch.zipElement.replaceChildren());
    }

    function renderZip(batch) {
        if (!batch.zipUrl) return;
        const link = document.createElement("a");
        link.className = "download zip-link";
        link.href = batch.zipUrl;
        link.download = "vernolak-csv.zip";
        link.textContent = texts.zipLink(batch.zipCount);
        batch.zipElement.replaceChildren(link);
    }

    // --- texts and options ------------------------------------------------------------------
    function applyTexts(lang) {
        texts = VernolakTexts[lang] || VernolakTexts.en;
        document.documentElement.lang = texts.lang;
        document.title = texts.title;
        $("language").value = texts.lang;
        const set = (id, text) => ($(id).textContent = text);
        set("language-label", texts.languageLabel);
        set("intro", texts.intro);
        $("notes").replaceChildren(...texts.notes.map((note) => {
            const item = document.createElement("li");
            item.textContent = note;
            return item;
        }));
        for (const [id, key] of kStaticTexts) set(id, texts[key]);
        for (const batch of allBatches) {
            for (const job of batch.jobs) render(job);
            renderZip(batch);
        }
    }

    // The decimal separator of the browser's language. The JavaScript
    // engine's own default locale need not be the browser's, so the
    // language is named. One ASCII byte only, as the converter writes one
    // byte; "." otherwise.
    function browserDecimalSeparator() {
        try {
            const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5)
                .find((p) => p.type === "decimal");
            const separator = part ? part.value : ".";
            return separator.length === 1 && separator.charCodeAt(0) < 128 ? separator : ".";
        } catch (error) {
            return ".";
        }
    }

    function setUpOptions() {
        const separator = browserDecimalSeparator();
        const select = $("separator");
        if (![...select.options].some((option) => option.value === separator)) {
            const option = document.createElement("option");
            option.value = option.textContent = separator;
            select.append(option);
        }
        select.value = separator;
    }

    function setUpDropZone() {
        const zone = $("drop-zone");
        const input = $("files");
        input.addEventListener("change", () => {
            convertFiles([...input.files]);
            input.value = "";
        });
        zone.addEventListener("dragover", (event) => {
            event.preventDefault();
            event.dataTransfer.dropEffect = "copy";
            zone.classList.add("dragging");
        });
        zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
        zone.addEventListener("drop", (event) => {
            event.preventDefault();
            zone.classList.remove("dragging");
            convertFiles([...event.dataTransfer.files]);
        });
        // A drop beside the zone would open the drawing in the tab instead.
        window.addEventListener("dragover", (event) => event.preventDefault());
        window.addEventListener("drop", (event) => event.preventDefault());
    }

    $("clear").addEventListener("click", () => {
        for (const job of [...queue]) cancel(job);
        if (running) cancel(running);
        for (const batch of allBatches) {
            for (const job of batch.jobs) if (job.url) URL.revokeObjectURL(job.url);
            if (batch.zipUrl) URL.revokeObjectURL(batch.zipUrl);
        }
        allBatches.length = 0;
        $("batches").replaceChildren();
        renderEmpty();
    });
    $("language").addEventListener("change", () => applyTexts($("language").value));

    setUpOptions();
    setUpDropZone();
    applyTexts((navigator.language || "").toLowerCase().startsWith("ja") ? "ja" : "en");
    renderEmpty();
    startWorker();
})();
