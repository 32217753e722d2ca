// The worker's glue to the engine: converts one drawing at a time, with the
// drawing coming from the page slice by slice and the CSV going to the page
// in chunks, so that neither is ever whole in the worker's memory. Follows
// the module that emscripten made (createVernolakModule) in the same worker
// script, after the engine's WebAssembly (kVernolakWasm).
//
// The worker never reads the File itself: a worker whose page was opened
// from disk may not be allowed to (WebKit), while the page always is. The
// page reads each slice that the worker asks for and transfers it; the next
// slice is asked for as soon as the engine takes one, so that reading and
// converting overlap with at most one slice on its way.
//
// Messages in:  {type: "convert", id, size, options} (the engine's options,
//                as web_conversion.cpp lists them)
//               {type: "slice", id, bytes, length} (an ArrayBuffer,
//                transferred, with the slice in its first length bytes;
//                null when the page could not read it)
// Messages out: {type: "ready"}, {type: "read", id, offset, size, buffer}
//                (buffer: one that the page may read the slice into),
//               {type: "chunk", id, blob} (a block of the CSV),
//               {type: "discard", id}, {type: "report", id, report}
"use strict";

// The size of the slices asked for: the engine's own reads are this size.
const kSliceBytes = 1 << 20;

// The engine's WebAssembly comes with the script (kVernolakWasm, base64),
// put there when the page was built.
function wasmBinary() {
    const text = atob(kVernolakWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
}

// A module takes one drawing after another until a run fails inside it; a
// failed run leaves it in an unknown state, so the next drawing gets a
// fresh one.
let modulePromise = null;
function module() {
    if (!modulePromise) {
        modulePromise = createVernolakModule({
            wasmBinary: wasmBinary(),
            // The engine's own messages go nowhere: the report says it all.
            print: () => {},
            printErr: () => {},
        });
    }
    return modulePromise;
}

let queue = Promise.resolve();
let feed = null;  // the slices of the drawing being converted

module().then(() => postMessage({ type: "ready" }), () => {});

self.onmessage = (event) => {
    const message = event.data;
    if (message.type === "slice") {
        if (feed && feed.id === message.id) feed.deliver(message.bytes, message.length);
    } else if (message.type === "convert") {
        // Whatever goes wrong, the page hears of it and the next drawing
        // is still converted.
        queue = queue.then(() => convert(message)).catch((error) => {
            modulePromise = null;
            postMessage({ type: "report", id: message.id, report: failedReport("unknown", error) });
        });
    }
};

// The drawing as the engine reads it: slices asked for from the page.
class SliceFeed {
    constructor(id, size) {
        this.id = id;
        this.size = size;
        this.asked = 0;       // bytes asked for so far
        this.next = null;     // the slice on its way, a promise
        this.resolve = null;
        this.current = null;  // the slice the engine reads from
        this.position = 0;
    }

    // Asks for the slice after the last one asked for, giving back the
    // buffer of a slice that the engine has taken whole (spare), for the
    // page to read the next one into.
    ask(spare) {
        if (this.asked >= this.size) {
            this.next = Promise.resolve(new Uint8Array(0));
            return;
        }
        const size = Math.min(kSliceBytes, this.size - this.asked);
        this.next = new Promise((resolve) => (this.resolve = resolve));
        if (spare) postMessage({ type: "read", id: this.id, offset: this.asked, size, buffer: spare }, [spare]);
        else postMessage({ type: "read", id: this.id, offset: this.asked, size });
        this.asked += size;
    }

    deliver(bytes, length) {
        const resolve = this.resolve;
        this.resolve = null;
        if (resolve) resolve(bytes ? new Uint8Array(bytes, 0, length) : null);
    }

    // Up to size bytes from where the last read ended; empty at the end,
    // null when the page could not read the file.
    async read(size) {
        if (!this.current || this.position >= this.current.length) {
            // Every byte of the current slice is in the engine's memory now.
            const spent = this.current && this.current.length > 0 ? this.current.buffer : null;
            if (!this.next) this.ask(null);
            const bytes = await this.next;
            this.next = null;
            if (bytes === null) return null;
            this.current = bytes;
            this.position = 0;
            if (bytes.length > 0) this.ask(spent);
        }
        const part = this.current.subarray(this.position, this.position + size);
        this.position += part.length;
        return part;
    }
}

async function convert(request) {
    const { id } = request;
    let engine;
    try {
        engine = await module();
    } catch (error) {
        modulePromise = null;
        postMessage({ type: "report", id, report: failedReport("engine-start", error) });
        return;
    }
    if (request.testOutOfMemory) holdMemory(engine);
    feed = new SliceFeed(id, request.size);
    let reported = false;
    engine.vernolakOptions = request.options;
    engine.vernolakDrawing = feed;
    engine.vernolakCsv = {
        // Each block becomes a Blob at once, which the browser can keep out
        // of the worker's and the page's memory; the page joins them.
        write(heap, pointer, size) {
            postMessage({ type: "chunk", id, blob: new Blob([heap.subarray(pointer, pointer + size)]) });
        },
        finish() {},
        discard() {
            postMessage({ type: "discard", id });
        },
    };
    engine.vernolakReport = (report) => {
        reported = true;
        const transfer = report.points ? [report.points.buffer] : [];
        postMessage({ type: "report", id, report }, transfer);
    };
    try {
        await engine.ccall("VernolakConvert", null, [], [], { async: true });
    } catch (thrown) {
        // A failure that the engine threw (it does not catch its own): the
        // thrown object's address, which the engine turns into its report.
        // Anything else (the module ended itself) has no report of its own.
        postMessage({ type: "discard", id });
        if (!reported) {
            try {
                if (typeof thrown !== "number") throw thrown;
                engine.ccall("VernolakReportThrown", null, ["number"], [thrown]);
            } catch (error) {
                if (!reported) postMessage({ type: "report", id, report: failedReport("unknown", error) });
            }
        }
        modulePromise = null;
    }
    feed = null;
    engine.vernolakOptions = engine.vernolakDrawing = engine.vernolakCsv = engine.vernolakReport = null;
}

// A page test's hook: the module's memory cannot grow any more, so that the
// engine runs out of it. The module is not used for another drawing.
function holdMemory(engine) {
    const memory = Object.values(engine.asm).find((value) => value instanceof WebAssembly.Memory);
    if (memory) memory.grow = () => { throw new RangeError("no more memory (test)"); };
    modulePromise = null;
}

// The report of a run that the engine could not report itself, in the
// engine's form.
function failedReport(step, error) {
    return {
        succeeded: false, failedStep: step, failedPath: "", error: String(error && error.message || error),
        rows: 0, polylines: 0, lightweightPolylines: 0, lightweightPolylinesSkipped: 0, warnings: [],
        points: null, verticesSeen: 0,
    };
}
