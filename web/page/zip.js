// One zip of the CSV files of several drawings, made with fflate's streaming
// zip: each CSV is read from its Blob in slices and deflated slice by slice,
// and the zip grows as a list of Blobs, so that neither the CSV files nor the
// zip are ever whole in the page's memory at once.
"use strict";

var VernolakZip = (() => {
    const kSlice = 1 << 20;

    // files: [{name, blob}]. Resolves to a Blob of the zip.
    async function make(files) {
        const parts = [];
        let failure = null;
        const zip = new fflate.Zip((error, chunk) => {
            if (error) failure = error;
            else parts.push(chunk);
        });
        const names = uniqueNames(files.map((file) => file.name));
        for (let index = 0; index < files.length; ++index) {
            const blob = files[index].blob;
            const entry = new fflate.ZipDeflate(names[index], { level: 6 });
            zip.add(entry);
            if (blob.size === 0) entry.push(new Uint8Array(0), true);
            for (let offset = 0; offset < blob.size; offset += kSlice) {
                const slice = new Uint8Array(await blob.slice(offset, offset + kSlice).arrayBuffer());
                entry.push(slice, offset + kSlice >= blob.size);
            }
            if (failure) throw failure;
        }
        zip.end();
        if (failure) throw failure;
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
