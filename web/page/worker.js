// The worker's glue to the engine: converts one drawing at a time, reading
// the user's File by slices and handing the CSV to the page in chunks, so
// that neither is ever whole in the worker's memory. Follows the module that
// emscripten made (createVernolakModule) in the same worker script, after
// the engine's WebAssembly (kVernolakWasm).
//
// Messages in:  {type: "convert", id, file, separator, lineEndsAny, lightweight, maxPoints}
// Messages out: {type: "ready"}, {type: "progress", id, bytesRead},
//               {type: "chunk", id, bytes} (an ArrayBuffer, transferred),
//               {type: "discard", id}, {type: "report", id, report}
"use strict";

// The CSV leaves the engine in blocks of this size: few messages, and the
// same bytes as any other block size.
const kBlockSize = 1 << 20;

// The engine's WebAssembly comes with the script (kVernolakWasm, base64),
// put there when the page was built.
function wasmBinary() {
    const text = atob(kVernolakWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
}

function startModule() {
    return createVernolakModule({ wasmBinary: wasmBinary() });
}

let modulePromise = startModule();
let queue = Promise.resolve();

// ConversionStep::ReadInput of the engine's report.
const kStepReadInput = 4;

modulePromise.then(() => postMessage({ type: "ready" }));

self.onmessage = (event) => {
    const request = event.data;
    if (request.type !== "convert") return;
    queue = queue.then(() => modulePromise).then((module) => convert(module, request));
};

function convert(module, request) {
    const { id, file } = request;
    const reader = new FileReaderSync();
    let offset = 0;
    module.vernolakDrawing = {
        read(heap, pointer, size) {
            if (offset >= file.size) return 0;
            const end = Math.min(file.size, offset + size);
            let bytes;
            try {
                bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, end)));
            } catch (error) {
                return -1;  // the file changed or went away since it was picked
            }
            heap.set(bytes, pointer);
            offset += bytes.length;
            postMessage({ type: "progress", id, bytesRead: offset });
            return bytes.length;
        },
    };
    module.vernolakCsv = {
        write(heap, pointer, size) {
            const bytes = heap.slice(pointer, pointer + size).buffer;
            postMessage({ type: "chunk", id, bytes }, [bytes]);
        },
        finish() {},
        discard() {
            postMessage({ type: "discard", id });
        },
    };
    module.vernolakReport = (report) => {
        postMessage({ type: "report", id, report }, [report.points.buffer]);
    };
    try {
        module._VernolakConvert(request.separator.charCodeAt(0), request.lineEndsAny ? 1 : 0,
                                request.lightweight ? 1 : 0, request.maxPoints, kBlockSize);
    } catch (error) {
        // The page's engine does not catch its C++ exceptions (for speed): a
        // run that fails (the file can no longer be read, memory ran out)
        // ends here, with the module in an unknown state. The drawing is
        // reported as not converted and a fresh module takes the next one.
        postMessage({ type: "discard", id });
        postMessage({ type: "report", id, report: failedReport(String(error)) });
        modulePromise = startModule();
    }
    module.vernolakDrawing = module.vernolakCsv = module.vernolakReport = null;
}

function failedReport(error) {
    return {
        succeeded: false, failedStep: kStepReadInput, error, rows: 0, polylines: 0,
        lightweightPolylines: 0, lightweightPolylinesSkipped: 0, lineFeedInsideLine: false,
        binaryDxf: false, dwgFile: false, entitiesSectionFound: false,
        points: new Float64Array(0), verticesSeen: 0,
    };
}
