// The page's texts, one table per language, looked up by key. Japanese is
// the page's first language, as the window's; English for everybody else.
"use strict";

var VernolakTexts = {
    ja: {
        lang: "ja",
        title: "VERNOLAK — DXF のポリライン頂点を CSV に",
        heading: "VERNOLAK",
        intro: "このページは、ＤＸＦファイル内のポリライン頂点データの座標をＣＳＶファイルにします。変換はこのパソコンの中だけで行われ、図面はどこにも送られません。",
        notes: [
            "ライトウェイトポリライン（LWPOLYLINE）は、下の設定で変換できます。スプライン、複合（ブロック）図形、等には対応していません。",
            "必要な複合（ブロック）図形は分解して、R12又はR13形式ＤＸＦとして出力したものを利用して下さい。ポリラインを分解してしまわないように注意して下さい。",
            "閉じたポリラインの場合には、最後に第１点を入れるようにしています。ポリラインが複数ある場合には、間に空行（\"\",\"\",\"\"）を入れるようにしています。",
        ],
        languageLabel: "言語 / Language",
        optionsHeading: "変換の設定",
        separatorLabel: "小数点",
        separatorPeriod: "ピリオド（.）",
        separatorComma: "カンマ（,）",
        lineEndsLabel: "行末",
        lineEndsLegacy: "CR LF と CR（従来どおり）",
        lineEndsAny: "CR LF、CR と LF",
        lightweightLabel: "ライトウェイトポリライン（LWPOLYLINE）も変換する",
        pickLabel: "変換するＤＸＦファイルを選ぶ（複数可）",
        dropHint: "またはここにＤＸＦファイルをドロップして下さい",
        clearButton: "結果を消す",
        resultsHeading: "結果",
        noResults: "まだ変換していません。",
        waiting: "待機中",
        reading: (read, size) => `読み込み中 ${formatBytes(read, "ja")} / ${formatBytes(size, "ja")}`,
        progressLabel: (name) => `${name} の読み込み`,
        cancelButton: "中止",
        cancelButtonLabel: (name) => `${name} の変換を中止`,
        cancelled: "中止しました。CSV は作られていません。",
        converted: "変換しました！",
        notConverted: (reason) => `変換出来ませんでした！（${reason}）`,
        readFailed: "ファイルを読めません。選んだ後に変更または削除されていないか確かめて下さい",
        outOfMemory: "メモリが足りません",
        otherFailure: "変換中に問題が起きました",
        outcome: (name, text) => `${name}：${text}`,
        summary: (rows, polylines, lightweight) =>
            `${rows.toLocaleString("ja")} 行、ポリライン ${polylines.toLocaleString("ja")} 本` +
            (lightweight > 0 ? `（うちライトウェイト ${lightweight.toLocaleString("ja")} 本）` : ""),
        optionsUsed: (separator, any, lightweight) =>
            `小数点「${separator}」、行末 ${any ? "CR LF・CR・LF" : "CR LF・CR"}` +
            (lightweight ? "、ライトウェイトポリラインも変換" : ""),
        download: (csvName) => `${csvName} を保存`,
        zipLink: (count) => `${count} 個の CSV をまとめて保存（ZIP）`,
        zipMaking: "ZIP を作成中…",
        warnLineFeed: "このファイルの行末は LF だけで、従来の読み方ではファイル全体が１行になります。",
        offerLineFeed: "行末に LF も認めて変換し直す",
        warnLightweight: (count) =>
            `ライトウェイトポリライン（LWPOLYLINE）${count.toLocaleString("ja")} 本は変換されていません。`,
        offerLightweight: "ライトウェイトポリラインも変換し直す",
        warnBinary: "バイナリ形式の DXF です。ASCII（テキスト）形式の DXF として保存し直して下さい。",
        warnDwg: "DWG ファイルです。R12 又は R13 形式の DXF として出力して下さい。",
        warnNoEntities: "ENTITIES セクションが見つかりません。ポリラインは変換されていません。",
        previewLabel: (name) => `${name} のプレビュー。矢印キーで移動、＋と－で拡大・縮小、0 で全体表示`,
        previewHelp: "ドラッグ・矢印キーで移動、ホイール・＋／－・ピンチで拡大縮小、0 で全体表示",
        previewCap: (shown, total) =>
            `点が多いため、最初の ${shown.toLocaleString("ja")} 点（全 ${total.toLocaleString("ja")} 点中）だけを表示しています。`,
        previewEmpty: "表示するポリラインはありません。",
        engineFailed: "このブラウザーでは変換エンジンを起動できません",
        workerStopped: "変換エンジンが途中で止まりました",
        unsupported: (missing) =>
            `このブラウザーでは変換できません（${missing.join("、")} がありません）。最新の Chrome、Edge、Firefox 又は Safari をお使い下さい。`,
    },
    en: {
        lang: "en",
        title: "VERNOLAK — DXF polyline vertices to CSV",
        heading: "VERNOLAK",
        intro: "This page writes the coordinates of the polyline vertices of DXF drawings into CSV files. It converts on this computer only: no drawing is sent anywhere.",
        notes: [
            "Lightweight polylines (LWPOLYLINE) convert when the option below is on. Splines, blocks and the like are not converted.",
            "Explode the blocks that matter and save the drawing as R12 or R13 DXF first; take care not to explode the polylines themselves.",
            "A closed polyline ends with its first vertex again; a row of empty fields (\"\",\"\",\"\") follows every polyline.",
        ],
        languageLabel: "Language / 言語",
        optionsHeading: "Options",
        separatorLabel: "Decimal separator",
        separatorPeriod: "period (.)",
        separatorComma: "comma (,)",
        lineEndsLabel: "Line ends",
        lineEndsLegacy: "CR LF and CR (as the legacy tool)",
        lineEndsAny: "CR LF, CR and LF",
        lightweightLabel: "Also convert lightweight polylines (LWPOLYLINE)",
        pickLabel: "Choose DXF drawings to convert (one or more)",
        dropHint: "or drop DXF drawings here",
        clearButton: "Clear the results",
        resultsHeading: "Results",
        noResults: "Nothing converted yet.",
        waiting: "waiting",
        reading: (read, size) => `reading ${formatBytes(read, "en")} of ${formatBytes(size, "en")}`,
        progressLabel: (name) => `reading ${name}`,
        cancelButton: "Cancel",
        cancelButtonLabel: (name) => `Cancel the conversion of ${name}`,
        cancelled: "Cancelled; no CSV was made.",
        converted: "Converted.",
        notConverted: (reason) => `Could not convert: ${reason}.`,
        readFailed: "the file cannot be read; it may have been changed or removed since it was chosen",
        outOfMemory: "not enough memory",
        otherFailure: "the conversion failed",
        outcome: (name, text) => `${name}: ${text}`,
        summary: (rows, polylines, lightweight) =>
            `${countOf(rows, "row", "rows")}, ${countOf(polylines, "polyline", "polylines")}` +
            (lightweight > 0 ? ` (${lightweight.toLocaleString("en")} of them lightweight)` : ""),
        optionsUsed: (separator, any, lightweight) =>
            `decimal separator "${separator}", line ends ${any ? "CR LF, CR and LF" : "CR LF and CR"}` +
            (lightweight ? ", lightweight polylines converted" : ""),
        download: (csvName) => `Save ${csvName}`,
        zipLink: (count) => `Save all ${count} CSV files (zip)`,
        zipMaking: "making the zip…",
        warnLineFeed: "Its lines end with LF alone, which the legacy reading takes for one line.",
        offerLineFeed: "Convert again, reading LF as a line end too",
        warnLightweight: (count) =>
            `${countOf(count, "lightweight polyline (LWPOLYLINE) was", "lightweight polylines (LWPOLYLINE) were")} ` +
            "not converted.",
        offerLightweight: "Convert again with lightweight polylines",
        warnBinary: "This is a binary DXF file. Save the drawing as ASCII (text) DXF.",
        warnDwg: "This is a DWG file, not DXF. Save the drawing as R12 or R13 DXF.",
        warnNoEntities: "It has no ENTITIES section: no polyline was converted.",
        previewLabel: (name) => `Preview of ${name}. Arrow keys move, + and - zoom, 0 fits the drawing`,
        previewHelp: "drag or arrow keys: move; wheel, + / - or pinch: zoom; 0: fit",
        previewCap: (shown, total) =>
            `Only the first ${shown.toLocaleString("en")} of ${total.toLocaleString("en")} points are drawn.`,
        previewEmpty: "No polyline to show.",
        engineFailed: "the converter cannot start in this browser",
        workerStopped: "the converter stopped unexpectedly",
        unsupported: (missing) =>
            `This browser cannot convert drawings: it lacks ${missing.join(", ")}. Use a current Chrome, Edge, Firefox or Safari.`,
    },
};

// An English count with its noun: "1 polyline", "2 polylines".
function countOf(count, one, other) {
    return `${count.toLocaleString("en")} ${new Intl.PluralRules("en").select(count) === "one" ? one : other}`;
}

// A byte count for people: 1.5 MB, 980 kB (powers of 1000).
function formatBytes(bytes, lang) {
    const units = ["B", "kB", "MB", "GB", "TB"];
    let value = bytes;
    let unit = 0;
    while (value >= 1000 && unit < units.length - 1) {
        value /= 1000;
        ++unit;
    }
    const digits = unit === 0 || value >= 100 ? 0 : 1;
    return `${value.toLocaleString(lang, { maximumFractionDigits: digits })} ${units[unit]}`;
}
