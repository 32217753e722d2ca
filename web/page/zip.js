// One zip of the CSV files of several drawings, made with fflate's streaming
// zip: each CSV is read from its Blob in slices and deflated slice by slice,
// and the zip's chunks become Blobs as they are made, so that neither the
// CSV files nor the zip are ever whole in the page's memory at once.
"use strict";

var VernolakZip = (() => {
    const kSlice = 1 << 20;
    // The zip's chunks are gathered into one Blob per this many bytes, so
    // that the browser can keep them out of the page's memory.
    const kFoldBytes = 16 << 20;

    // files: [{name, blob}]. Resolves to a Blob of the zip, or to null when
    // stale() turned true on the way (the zip is no longer wanted).
    async function make(files, stale = () => false) {
        const parts = [];
        let pending = [];
        let pendingBytes = 0;
        const fold = () => {
            parts.push(new Blob(pending));
            pending = [];
            pendingBytes = 0;
        };
        let failure = null;
        const zip = new fflate.Zip((error, chunk) => {
            if (error) {
                failure = error;
                return;
            }
            pending.push(chunk);
            pendingBytes += chunk.length;
            if (pendingBytes >= kFoldBytes) fold();
        });
        const names = uniqueNames(files.map((file) => file.name));
        for (let index = 0; index < files.length; ++index) {
            const blob = files[index].blob;
            const entry = new fflate.ZipDeflate(names[index], { level: 6 });
            zip.add(entry);
            if (blob.size === 0) entry.push(new Uint8Array(0), true);
            for (let offset = 0; offset < blob.size; offset += kSlice) {
                const slice = new Uint8Array(await blob.slice(offset, offset + kSlice).arrayBuffer());
                if (stale()) return null;
                entry.push(slice, offset + kSlice >= blob.size);
            }
            if (failure) throw failure;
        }
        zip.end();
        if (failure) throw failure;
        fold();
        return new Blob(parts, { type: "application/zip" });
    }

    // The names of a zip must differ: a second plan.csv becomes plan (2).csv.
    function uniqueNames(names) {
        const taken = new Set();
        return names.map((name) => {
            let unique = name;
            const dot = name.lastIndexOf(".");
            const stem = dot > 0 ? name.slice(0, dot) : name;
            const extension = dot > 0 ? name.slice(dot) : "";
            for (let n = 2; taken.has(unique.toLowerCase()); ++n) unique = `${stem} (${n})${extension}`;
            taken.add(unique.toLowerCase());
            return unique;
        });
    }

    return { make, uniqueNames };
})();
