// The page: its texts, options and drop zone, the queue of drawings that the
// worker converts one at a time, and each drawing's result with its
// warnings, CSV link and preview.
"use strict";

(() => {
    // Points kept for a drawing's preview; beyond them the page says so.
    const kPreviewPoints = 500000;
    // A page test's hook: ?test-out-of-memory gives the engine no more
    // memory than it starts with and keeps every point for the preview, so
    // that a large drawing runs out of memory.
    const kTestOutOfMemory = new URLSearchParams(location.search).has("test-out-of-memory");
    // A page test's hook: ?test-max-rows=N sets the engine's limit on the
    // rows of a CSV that expands blocks or writes arc and spline points
    // (otherwise the engine's own, 100 million).
    const kTestMaxRows = Number(new URLSearchParams(location.search).get("test-max-rows")) || 0;
    // The tolerance that an offer to convert splines again asks for.
    const kOfferedSplineTolerance = 0.01;
    // The tolerance that an offer to convert circles, arcs and ellipses again asks for.
    const kOfferedCurveTolerance = 0.01;

    const $ = (id) => document.getElementById(id);
    // The page's fixed texts: element id and key of the text table.
    const kStaticTexts = [
        ["options-heading", "optionsHeading"], ["separator-label", "separatorLabel"],
        ["separator-period", "separatorPeriod"], ["separator-comma", "separatorComma"],
        ["line-ends-label", "lineEndsLabel"], ["line-ends-legacy", "lineEndsLegacy"],
        ["line-ends-any", "lineEndsAny"], ["lightweight-label", "lightweightLabel"],
        ["cad-legend", "cadLegend"], ["blocks-label", "blocksLabel"], ["world-label", "worldLabel"],
        ["arcs-label", "arcsLabel"], ["arcs-off", "arcsOff"], ["splines-label", "splinesLabel"],
        ["splines-off", "splinesOff"], ["encoding-label", "encodingLabel"],
        ["encoding-drawing", "encodingDrawing"], ["cad-help", "cadHelp"],
        ["words-legend", "wordsLegend"], ["columns-label", "columnsLabel"],
        ["field-separator-label", "fieldSeparatorLabel"], ["field-separator-auto", "fieldSeparatorAuto"],
        ["field-separator-tab", "fieldSeparatorTab"], ["no-separator-rows-label", "noSeparatorRowsLabel"],
        ["bom-label", "bomLabel"], ["layers-label", "layersLabel"],
        ["exclude-layers-label", "excludeLayersLabel"], ["space-label", "spaceLabel"],
        ["space-both", "spaceBoth"], ["space-model", "spaceModel"], ["space-paper", "spacePaper"],
        ["words-help", "wordsHelp"],
        ["kinds-legend", "kindsLegend"], ["lines-label", "linesLabel"], ["points-label", "pointsLabel"],
        ["curves-label", "curvesLabel"], ["curves-off", "curvesOff"], ["texts-label", "textsLabel"],
        ["inserts-label", "insertsLabel"],
        ["kinds-help", "kindsHelp"],
        ["pick-label", "pickLabel"], ["drop-hint", "dropHint"], ["clear", "clearButton"],
        ["results-heading", "resultsHeading"], ["no-results", "noResults"],
    ];
    let texts = VernolakTexts.ja;

    // --- the worker ------------------------------------------------------------
    // What the page needs of the browser: WebAssembly with its 128-bit
    // vectors (the engine's line search uses them) and workers. A tiny
    // module with one vector instruction tells whether the vectors are there.
    const kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
        10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);

    function missingFeatures() {
        const missing = [];
        if (typeof WebAssembly !== "object" || typeof WebAssembly.validate !== "function") {
            missing.push("WebAssembly");
        } else {
            try {
                if (!WebAssembly.validate(kSimdProbe)) missing.push("WebAssembly SIMD");
            } catch (error) {
                missing.push("WebAssembly SIMD");
            }
        }
        if (typeof Worker !== "function") missing.push("Web Workers");
        if (typeof Blob !== "function" || typeof URL.createObjectURL !== "function") missing.push("Blob");
        return missing;
    }
    const missing = missingFeatures();

    let workerUrl = null;
    let worker = null;
    const queue = [];    // jobs waiting
    let running = null;  // the job the worker converts

    // A fresh worker: the first one, and after one that failed or was
    // stopped. Returns false when the browser would not start it.
    function startWorker() {
        try {
            if (!workerUrl) {
                workerUrl = URL.createObjectURL(
                    new Blob([$("worker-source").textContent], { type: "text/javascript" }));
            }
            worker = new Worker(workerUrl);
        } catch (error) {
            worker = null;
            return false;
        }
        const started = worker;
        worker.onmessage = (event) => {
            if (worker === started) onWorkerMessage(event.data);
        };
        // The worker died (its script failed, or the browser ended it): the
        // drawing it had fails, and the next one gets a fresh worker.
        worker.onerror = worker.onmessageerror = (event) => {
            event.preventDefault();
            if (worker !== started) return;
            stopWorker();
            if (running) finishJob(running, failedReport("worker-stopped", event.message));
        };
        return true;
    }

    // A worker that has said nothing for this long about the drawing it
    // converts is stuck (the engine asks for a slice every few milliseconds):
    // the drawing fails and the next one gets a fresh worker.
    const kSilenceMilliseconds = 60000;
    setInterval(() => {
        if (!running || performance.now() - running.heard < kSilenceMilliseconds) return;
        stopWorker();
        finishJob(running, failedReport("worker-stopped", "no answer"));
    }, 5000);

    function stopWorker() {
        if (worker) worker.terminate();
        worker = null;
    }

    // The report of a run that the engine could not give, in its form.
    function failedReport(step, error) {
        return {
            succeeded: false, failedStep: step, failedPath: "", error: String(error || ""), rows: 0,
            polylines: 0, lightweightPolylines: 0, lightweightPolylinesSkipped: 0, warnings: [],
            points: null, verticesSeen: 0,
        };
    }

    function onWorkerMessage(message) {
        const job = running;
        if (!job || message.id !== job.id) return;
        job.heard = performance.now();
        switch (message.type) {
            case "read":
                readSlice(job, message.offset, message.size, message.buffer);
                break;
            case "chunk":
                job.parts.push(message.blob);
                break;
            case "discard":
                job.parts = [];
                break;
            case "report":
                // A run that failed inside the engine leaves the worker's
                // module behind; the worker starts a fresh one itself.
                finishJob(job, message.report);
                break;
        }
    }

    // Reads the slice of the drawing that the worker asks for and hands it
    // over (transferred, not copied). The page reads it, not the worker: a
    // worker of a page opened from disk may not be allowed to (WebKit). The
    // worker gives back the buffer of a slice it is done with, and the next
    // slice is read into it where the browser can, so that a drawing of any
    // size leaves no trail of buffers for the garbage collector.
    function readSlice(job, offset, size, buffer) {
        const asked = worker;
        const answer = (bytes, length) => {
            if (running !== job || worker !== asked) return;
            // A slice shorter than asked for is a file that changed since it
            // was chosen: a read failure, not a shorter drawing.
            if (bytes && length !== size) bytes = null;
            if (bytes) {
                job.bytesRead = offset + length;
                renderProgress(job);
            }
            asked.postMessage({ type: "slice", id: job.id, bytes, length }, bytes ? [bytes] : []);
        };
        const blob = job.file.slice(offset, offset + size);
        const read = buffer && buffer.byteLength >= size && canReadInto
            ? readInto(blob, buffer)
            : blobBytes(blob).then((bytes) => ({ bytes, length: bytes.byteLength }));
        read.then((slice) => answer(slice.bytes, slice.length)).catch(() => answer(null, 0));
    }

    // Whether the browser reads a Blob into a buffer of the page's (a byte
    // stream with a "bring your own buffer" reader).
    const canReadInto = (() => {
        try {
            new Blob([]).stream().getReader({ mode: "byob" }).releaseLock();
            return true;
        } catch (error) {
            return false;
        }
    })();

    // Reads the whole blob into buffer; resolves to {bytes: the buffer, length}.
    async function readInto(blob, buffer) {
        const reader = blob.stream().getReader({ mode: "byob" });
        let bytes = buffer;
        let length = 0;
        for (;;) {
            const { done, value } = await reader.read(new Uint8Array(bytes, length, bytes.byteLength - length));
            if (!value) throw new Error("the slice was not read");
            bytes = value.buffer;
            if (done) break;
            length += value.byteLength;
            if (length === bytes.byteLength) {
                // Full: whatever the blob still has makes the slice too long.
                const rest = await reader.read(new Uint8Array(1));
                if (!rest.done) length += 1;
                break;
            }
        }
        return { bytes, length };
    }

    function blobBytes(blob) {
        if (typeof blob.arrayBuffer === "function") return blob.arrayBuffer();
        return new Promise((resolve, reject) => {
            const reader = new FileReader();
            reader.onload = () => resolve(reader.result);
            reader.onerror = () => reject(reader.error);
            reader.readAsArrayBuffer(blob);
        });
    }

    function runNext() {
        if (running || queue.length === 0) return;
        running = queue.shift();
        running.state = "reading";
        running.heard = performance.now();
        render(running);
        if (!worker && !startWorker()) {
            finishJob(running, failedReport("engine-start"));
            return;
        }
        worker.postMessage({
            type: "convert",
            id: running.id,
            size: running.file.size,
            options: { ...running.options, previewPoints: kTestOutOfMemory ? 0x7fffffff : kPreviewPoints },
            testOutOfMemory: kTestOutOfMemory,
        });
    }

    function finishJob(job, report) {
        if (report.succeeded) {
            job.csv = new Blob(job.parts, { type: "text/csv" });
            job.url = URL.createObjectURL(job.csv);
        }
        job.parts = [];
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
            stopWorker();
            running = null;
        } else {
            const index = queue.indexOf(job);
            if (index < 0) return;
            queue.splice(index, 1);
        }
        job.parts = [];
        job.state = "cancelled";
        render(job);
        settleBatch(job.batch);
        runNext();
    }

    // --- drawings in, results out ---------------------------------------------
    let nextId = 1;
    const allBatches = [];

    function currentOptions() {
        // The engine's options, by the names that web_conversion.cpp gives them.
        return {
            decimalSeparator: $("separator").value,
            lineEndsAny: $("line-ends").value === "any",
            lightweightPolylines: $("lightweight").checked,
            blocks: $("blocks").checked,
            world: $("world").checked,
            arcTolerance: Number($("arcs").value),
            splineTolerance: Number($("splines").value),
            maxRows: kTestMaxRows,
            encoding: $("encoding").value,
            columns: $("columns").value.trim(),
            fieldSeparator: $("field-separator").value,
            noSeparatorRows: $("no-separator-rows").checked,
            byteOrderMark: $("bom").checked,
            layers: $("layers").value.trim(),
            excludeLayers: $("exclude-layers").value.trim(),
            space: $("space").value,
            lines: $("lines").checked,
            points: $("points").checked,
            curveTolerance: Number($("curves").value),
            texts: $("texts").checked,
            inserts: $("inserts").checked,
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
            parts: [], csv: null, url: null, report: null,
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
        used.textContent = texts.optionsUsed(job.options);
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
        renderLayers(job);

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
        return `${texts.converted} ${texts.summary(report.rows, report.polylines, report.lightweightPolylines)}` +
            (job.options.blocks ? texts.summaryBlocks(report.blockReferences) : "") +
            (job.options.splineTolerance > 0 ? texts.summarySplines(report.splines) : "") +
            (job.options.lines ? texts.summaryLines(report.lines) : "") +
            (job.options.points ? texts.summaryPoints(report.pointEntities) : "") +
            (job.options.curveTolerance > 0 ? texts.summaryCurves(report.curves) : "") +
            (job.options.texts ? texts.summaryTexts(report.texts) : "") +
            (job.options.inserts ? texts.summaryInserts(report.inserts) : "");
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

    // Why a drawing did not convert, by the step that failed: the engine's
    // names, and the page's own for an engine that would not start or a
    // worker that died.
    function failureText(report) {
        if (report.failedStep === "row-limit") return texts.rowLimit(report.maxRows || 0);
        if (report.failedStep === "bad-columns") return texts.badColumns(report.badColumns || "");
        const byStep = {
            "read-input": texts.readFailed,
            "out-of-memory": texts.outOfMemory,
            "engine-start": texts.engineFailed,
            "worker-stopped": texts.workerStopped,
        };
        if (byStep[report.failedStep]) return byStep[report.failedStep];
        return report.error ? `${texts.otherFailure}: ${report.error}` : texts.otherFailure;
    }

    // The texts of the engine's warnings, and the offers to convert the
    // drawing again with the option that reads it.
    const kWarnings = {
        "dwg-file": { text: () => texts.warnDwg },
        "binary-dxf": { text: () => texts.warnBinary },
        "line-feed-line-ends": {
            text: () => texts.warnLineFeed, offer: () => texts.offerLineFeed, changes: { lineEndsAny: true },
        },
        "no-entities-section": { text: () => texts.warnNoEntities },
        "lightweight-polylines-left-out": {
            text: (report) => texts.warnLightweight(report.lightweightPolylinesSkipped),
            offer: () => texts.offerLightweight, changes: { lightweightPolylines: true },
        },
        "block-references-left-out": {
            text: (report) => texts.warnBlocksSkipped(report.blockReferencesSkipped),
            offer: () => texts.offerBlocks, changes: { blocks: true },
        },
        "splines-left-out": {
            text: (report) => texts.warnSplinesSkipped(report.splinesSkipped),
            offer: () => texts.offerSplines(kOfferedSplineTolerance),
            changes: { splineTolerance: kOfferedSplineTolerance },
        },
        "lines-left-out": {
            text: (report) => texts.warnLinesSkipped(report.linesSkipped),
            offer: () => texts.offerLines, changes: { lines: true },
        },
        "points-left-out": {
            text: (report) => texts.warnPointsSkipped(report.pointsSkipped),
            offer: () => texts.offerPoints, changes: { points: true },
        },
        "curves-left-out": {
            text: (report) => texts.warnCurvesSkipped(report.curvesSkipped),
            offer: () => texts.offerCurves(kOfferedCurveTolerance),
            changes: { curveTolerance: kOfferedCurveTolerance },
        },
        "texts-left-out": {
            text: (report) => texts.warnTextsSkipped(report.textsSkipped),
            offer: () => texts.offerTexts, changes: { texts: true },
        },
        "texts-cut": { text: (report) => texts.warnTextsCut(report.textsCut) },
        "attributed-references-left-out": {
            text: (report) => texts.warnAttributedSkipped(report.attributedReferencesSkipped),
            offer: () => texts.offerInserts, changes: { inserts: true },
        },
        "missing-blocks": { text: (report) => texts.warnMissingBlocks(blockNames(report.missingBlocks, report.missingBlockCount)) },
        "self-containing-blocks": {
            text: (report) => texts.warnSelfContaining(blockNames(report.selfContainingBlocks, report.selfContainingBlockCount)),
        },
        "nesting-too-deep": {
            text: (report) => texts.warnNestingTooDeep(blockNames(report.blocksNestedTooDeep, report.blocksNestedTooDeepCount)),
        },
        "fit-point-splines": { text: (report) => texts.warnFitPointSplines(report.fitPointSplines) },
        "unreadable-splines": { text: (report) => texts.warnUnreadableSplines(report.unreadableSplines) },
        "unreadable-curves": { text: (report) => texts.warnUnreadableCurves(report.unreadableCurves) },
        "undecodable-texts": {
            text: (report) => texts.warnUndecodable(report.undecodableTexts, report.codePage),
        },
        "layers-kept": {
            text: (report) => texts.warnLayersKept(report.layers.filter((layer) => layer.kept).length,
                report.layers.length, blockNames(report.layers.map((layer) => layer.name))),
        },
        "filter-kept-nothing": { text: (report, options) => texts.warnFilterKeptNothing(filterText(options)) },
    };

    // The filter of a conversion as the converter's options spell it.
    function filterText(options) {
        return [
            options.layers ? `--layers=${options.layers}` : "",
            options.excludeLayers ? `--exclude-layers=${options.excludeLayers}` : "",
            options.space ? `--space=${options.space}` : "",
        ].filter((part) => part).join(" ");
    }

    // A layer's name as a pattern that matches it: a comma would split the
    // list and blanks at the ends would be dropped, so each becomes "?".
    function layerPattern(name) {
        return name.replace(/,/g, "?").replace(/^ +| +$/g, (blanks) => "?".repeat(blanks.length));
    }

    // Names come as UTF-8, decoded by the engine in the drawing's code
    // page; block names each quoted.
    const kUtf8 = new TextDecoder("utf-8");
    function decodeName(bytes) {
        return kUtf8.decode(bytes);
    }
    // The names, quoted; count, when given, is how many the engine found, of
    // which it names the first few: the rest are told as "and N more".
    function blockNames(names, count) {
        const list = (names || []).map((bytes) => `"${decodeName(bytes)}"`);
        if (count > list.length) list.push(texts.moreNames(count - list.length));
        return list;
    }

    // The drawing's layers, each with what the conversion wrote on it, as
    // check boxes (those the conversion kept checked), and an offer to
    // convert again with the chosen ones.
    function renderLayers(job) {
        const layers = job.report.layers || [];
        if (layers.length === 0) return;
        const box = document.createElement("details");
        box.className = "layers";
        box.open = !!job.layersOpen;
        box.addEventListener("toggle", () => (job.layersOpen = box.open));
        const summary = document.createElement("summary");
        summary.dataset.focusKey = "layers";
        summary.textContent = texts.layersHeading(layers.length);
        const list = document.createElement("ul");
        job.layerChoice ??= layers.map((layer) => layer.kept);
        layers.forEach((layer, index) => {
            const item = document.createElement("li");
            const check = document.createElement("input");
            check.type = "checkbox";
            check.id = `layer-${job.id}-${index}`;
            check.dataset.focusKey = `layer-${index}`;
            check.checked = job.layerChoice[index];
            check.addEventListener("change", () => (job.layerChoice[index] = check.checked));
            const label = document.createElement("label");
            label.htmlFor = check.id;
            label.textContent = texts.layerLine(decodeName(layer.name), layer.polylines, layer.rows);
            item.append(check, " ", label);
            list.append(item);
        });
        const button = document.createElement("button");
        button.type = "button";
        button.className = "convert-layers";
        button.dataset.focusKey = "convert-layers";
        button.textContent = texts.convertLayers;
        button.addEventListener("click", () => {
            const chosen = layers.filter((layer, index) => job.layerChoice[index])
                .map((layer) => layerPattern(decodeName(layer.name)));
            // No layer chosen keeps nothing: a pattern no name matches
            // would not say so, so the layers are all left out instead.
            const changes = chosen.length > 0
                ? { layers: chosen.join(","), excludeLayers: "" }
                : { layers: "", excludeLayers: "*" };
            const again = addJob(job.batch, job.file, { ...job.options, ...changes }, job);
            again.element.focus();
            settleBatch(job.batch);
            runNext();
        });
        box.append(summary, list, button);
        job.element.append(box);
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
        // The engine's warnings, in its order; which ones a drawing gets is
        // the engine's rule, the same as the converter's.
        for (const name of report.warnings) {
            const warning = kWarnings[name];
            if (!warning) continue;
            add(name, warning.text(report, job.options), warning.offer && warning.offer(), warning.changes);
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
        if (batch.cleared) return;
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
        // A zip that a later result or "Clear" made useless stops reading.
        const stale = () => token !== batch.zipToken || batch.cleared;
        VernolakZip.make(entries, stale).then((zip) => {
            if (!zip || stale()) return;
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
        renderUnsupported();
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

    // Drops every result: the conversions stop, every Blob URL that the
    // results made is revoked, and no zip is made for them any more.
    $("clear").addEventListener("click", () => {
        for (const batch of allBatches) {
            batch.cleared = true;
            for (const job of batch.jobs) job.cleared = true;
        }
        for (const job of [...queue]) cancel(job);
        if (running) cancel(running);
        for (const batch of allBatches) {
            for (const job of batch.jobs) {
                if (job.url) URL.revokeObjectURL(job.url);
                job.url = job.csv = null;
            }
            if (batch.zipUrl) URL.revokeObjectURL(batch.zipUrl);
            batch.zipUrl = null;
        }
        allBatches.length = 0;
        $("batches").replaceChildren();
        renderEmpty();
    });
    $("language").addEventListener("change", () => applyTexts($("language").value));

    // A browser without what the page needs is told so, and offered nothing
    // to convert.
    function renderUnsupported() {
        if (missing.length === 0) return;
        const line = $("unsupported");
        line.textContent = texts.unsupported(missing);
        line.hidden = false;
        $("files").disabled = true;
        $("drop-zone").classList.add("disabled");
    }

    setUpOptions();
    if (missing.length === 0) setUpDropZone();
    applyTexts((navigator.language || "").toLowerCase().startsWith("ja") ? "ja" : "en");
    renderEmpty();
    if (missing.length === 0) startWorker();
})();
