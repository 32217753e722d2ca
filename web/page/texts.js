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
            "ライトウェイトポリライン（LWPOLYLINE）、複合（ブロック）図形、円弧（ふくらみ）とスプライン、線分・点・円・円弧・楕円、文字列、ブロック参照の挿入点と属性値は、下の設定で変換できます。",
            "設定を使わない場合は、必要な複合（ブロック）図形を分解して、R12又はR13形式ＤＸＦとして出力したものを利用して下さい。ポリラインを分解してしまわないように注意して下さい。",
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
        cadLegend: "CAD の図面どおりに読む",
        blocksLabel: "ブロック参照（INSERT）を展開する",
        worldLabel: "ワールド座標で書き出す（CAD の表示どおり）",
        arcsLabel: "円弧（ふくらみ）を点に分ける",
        arcsOff: "しない",
        splinesLabel: "スプライン（SPLINE）を点に変換する",
        splinesOff: "しない",
        encodingLabel: "名前（ブロック名など）の文字コード",
        encodingDrawing: "図面のとおり",
        cadHelp: "円弧とスプラインの数値は許容誤差（図面の単位）で、小さいほど点が増えます。ブロック参照の展開とワールド座標を両方選ぶと、CAD プログラムの表示どおりの図面を書き出します。",
        kindsLegend: "ポリライン以外の図形",
        linesLabel: "線分（LINE）を書き出す",
        pointsLabel: "点（POINT）を書き出す",
        curvesLabel: "円・円弧・楕円（CIRCLE、ARC、ELLIPSE）を点に分ける",
        curvesOff: "しない",
        textsLabel: "文字列（TEXT、MTEXT）を書き出す",
        insertsLabel: "ブロック参照（INSERT）を挿入点で書き出す",
        kindsHelp: "線分は両端の２行、点と文字列は１行のポリラインとして書き出します。円・円弧・楕円の数値は許容誤差（図面の単位）で、小さいほど点が増えます。列 cx, cy, cz には円・円弧・楕円の中心が、列 text には書式コードを除いた文字列が入ります。ブロック参照は挿入点の１行で、列 attr:TAG に属性 TAG の値が入ります（attr:PNT,y,x,z,attr:CODE で PNEZD 形式）。",
        wordsLegend: "CSV の列と画層",
        columnsLabel: "列（x, y, z, layer, handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG）",
        fieldSeparatorLabel: "列の区切り",
        fieldSeparatorAuto: "自動（小数点がカンマなら ;）",
        fieldSeparatorTab: "タブ",
        noSeparatorRowsLabel: "ポリラインの間の区切り行を書かない",
        bomLabel: "先頭に BOM を付ける（表計算ソフトで日本語の名前を正しく読むため）",
        layersLabel: "残す画層（パターン、カンマ区切り）",
        excludeLayersLabel: "除く画層（パターン、カンマ区切り）",
        spaceLabel: "空間",
        spaceBoth: "モデルとペーパーの両方",
        spaceModel: "モデル空間だけ",
        spacePaper: "ペーパー空間だけ",
        wordsHelp: "layer は画層、handle はハンドル、entity は図形の種類、polyline はポリライン番号、vertex はポリライン内の行番号、closed は閉じていれば 1、block はブロック参照の展開で配置したブロック名、space はモデル・ペーパーの別、cx, cy, cz は円・円弧・楕円の中心、text は文字列、attr:TAG はブロック参照の属性 TAG の値です。パターンの * は任意の文字列、? は１文字で、A～Z の大文字と小文字は区別しません。",
        badColumns: (name) => `列「${name}」は使えません。x, y, z, layer, handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG から各１回、x, y, z, entity, polyline, vertex のいずれかを含めて下さい`,
        layersHeading: (count) => `画層 ${count.toLocaleString("ja")} 個`,
        layerLine: (name, polylines, rows) =>
            `${name}（ポリライン ${polylines.toLocaleString("ja")} 本、${rows.toLocaleString("ja")} 行）`,
        convertLayers: "選んだ画層で変換し直す",
        warnLayersKept: (kept, found, names) =>
            `見つかった画層 ${found.toLocaleString("ja")} 個のうち ${kept.toLocaleString("ja")} 個を残しました：${names.join("、")}`,
        warnFilterKeptNothing: (filter) => `絞り込み（${filter}）に合う図形がありません。CSV には見出し行だけを書き出しました。`,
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
        rowLimit: (limit) => `CSV の行数が上限の ${limit.toLocaleString("ja")} 行を超えます`,
        outcome: (name, text) => `${name}：${text}`,
        summary: (rows, polylines, lightweight) =>
            `${rows.toLocaleString("ja")} 行、ポリライン ${polylines.toLocaleString("ja")} 本` +
            (lightweight > 0 ? `（うちライトウェイト ${lightweight.toLocaleString("ja")} 本）` : ""),
        summaryBlocks: (count) => `、ブロック参照 ${count.toLocaleString("ja")} 個`,
        summarySplines: (count) => `、スプライン ${count.toLocaleString("ja")} 本`,
        summaryLines: (count) => `、線分 ${count.toLocaleString("ja")} 本`,
        summaryPoints: (count) => `、点 ${count.toLocaleString("ja")} 個`,
        summaryCurves: (count) => `、円・円弧・楕円 ${count.toLocaleString("ja")} 個`,
        summaryTexts: (count) => `、文字列 ${count.toLocaleString("ja")} 個`,
        summaryInserts: (count) => `、点として書いたブロック参照 ${count.toLocaleString("ja")} 個`,
        optionsUsed: (options) =>
            `小数点「${options.decimalSeparator}」、行末 ${options.lineEndsAny ? "CR LF・CR・LF" : "CR LF・CR"}` +
            (options.lightweightPolylines ? "、ライトウェイトポリラインも変換" : "") +
            (options.blocks ? "、ブロック参照を展開" : "") +
            (options.world ? "、ワールド座標" : "") +
            (options.arcTolerance > 0 ? `、円弧 ${options.arcTolerance}` : "") +
            (options.splineTolerance > 0 ? `、スプライン ${options.splineTolerance}` : "") +
            (options.lines ? "、線分も変換" : "") +
            (options.points ? "、点も変換" : "") +
            (options.curveTolerance > 0 ? `、円・円弧・楕円 ${options.curveTolerance}` : "") +
            (options.texts ? "、文字列も変換" : "") +
            (options.inserts ? "、ブロック参照を点として変換" : "") +
            (options.encoding ? `、文字コード ${options.encoding}` : "") +
            (options.columns && options.columns !== "x,y,z" ? `、列 ${options.columns}` : "") +
            (options.fieldSeparator ? `、列の区切り「${options.fieldSeparator === "\t" ? "タブ" : options.fieldSeparator}」` : "") +
            (options.noSeparatorRows ? "、区切り行なし" : "") +
            (options.byteOrderMark ? "、BOM 付き" : "") +
            (options.layers ? `、画層 ${options.layers}` : "") +
            (options.excludeLayers ? `、除く画層 ${options.excludeLayers}` : "") +
            (options.space ? `、${options.space === "paper" ? "ペーパー空間" : "モデル空間"}だけ` : ""),
        download: (csvName) => `${csvName} を保存`,
        zipLink: (count) => `${count} 個の CSV をまとめて保存（ZIP）`,
        zipMaking: "ZIP を作成中…",
        warnLineFeed: "このファイルの行末は LF だけで、従来の読み方ではファイル全体が１行になります。",
        offerLineFeed: "行末に LF も認めて変換し直す",
        warnLightweight: (count) =>
            `ライトウェイトポリライン（LWPOLYLINE）${count.toLocaleString("ja")} 本は変換されていません。`,
        offerLightweight: "ライトウェイトポリラインも変換し直す",
        warnBlocksSkipped: (count) =>
            `ポリラインを含むブロックの参照（INSERT）${count.toLocaleString("ja")} 個は展開していません。`,
        offerBlocks: "ブロック参照も展開して変換し直す",
        warnSplinesSkipped: (count) =>
            `スプライン（SPLINE）${count.toLocaleString("ja")} 本は変換していません。`,
        offerSplines: (tolerance) => `スプラインも変換し直す（許容誤差 ${tolerance}）`,
        warnLinesSkipped: (count) => `線分（LINE）${count.toLocaleString("ja")} 本は変換していません。`,
        offerLines: "線分も変換し直す",
        warnPointsSkipped: (count) => `点（POINT）${count.toLocaleString("ja")} 個は変換していません。`,
        offerPoints: "点も変換し直す",
        warnCurvesSkipped: (count) =>
            `円・円弧・楕円（CIRCLE、ARC、ELLIPSE）${count.toLocaleString("ja")} 個は変換していません。`,
        offerCurves: (tolerance) => `円・円弧・楕円も変換し直す（許容誤差 ${tolerance}）`,
        warnTextsSkipped: (count) => `文字列（TEXT、MTEXT）${count.toLocaleString("ja")} 個は変換していません。`,
        offerTexts: "文字列も変換し直す",
        warnAttributedSkipped: (count) =>
            `属性付きのブロック参照（ATTRIB 付きの INSERT）${count.toLocaleString("ja")} 個は変換していません。点として変換すると、列 attr:TAG に属性値を書き出せます。`,
        offerInserts: "ブロック参照も点として変換し直す",
        warnTextsCut: (count) =>
            `文字列 ${count.toLocaleString("ja")} 個は長すぎるため、列 text にはその一部だけを書き出しました。`,
        warnUnreadableCurves: (count) =>
            `円・円弧・楕円 ${count.toLocaleString("ja")} 個は曲線にならない（半径や軸の長さが 0、楕円の比率が範囲外、数値が有限でない）ため変換していません。`,
        warnMissingBlocks: (names) => `存在しないブロックへの参照からは何も書き出していません：${names.join("、")}`,
        warnSelfContaining: (names) => `自分自身を含むブロックは展開していません：${names.join("、")}`,
        warnNestingTooDeep: (names) => `入れ子が深すぎるブロック参照からは何も書き出していません：${names.join("、")}`,
        moreNames: (count) => `ほか${count.toLocaleString("ja")}個`,
        warnFitPointSplines: (count) =>
            `スプライン ${count.toLocaleString("ja")} 本はフィット点しか持たないため、フィット点をそのまま書き出しました。`,
        warnUnreadableSplines: (count) =>
            `スプライン ${count.toLocaleString("ja")} 本は読み取れない（ノット・重み・次数が合わない）ため変換していません。`,
        warnUndecodable: (count, codePage) =>
            `名前の中の ${count.toLocaleString("ja")} か所のバイト列はコードページ ${codePage} の文字ではないため、U+FFFD（�）に置き換えました。下の「名前の文字コード」で別のコードページを選べます。`,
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
            "Lightweight polylines (LWPOLYLINE), block references, arcs (bulges), splines, lines, points, circles, arcs, ellipses, texts, and block references as points with their attribute values convert with the options below.",
            "Without them, explode the blocks that matter and save the drawing as R12 or R13 DXF first; take care not to explode the polylines themselves.",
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
        cadLegend: "Read the drawing as a CAD program does",
        blocksLabel: "Expand block references (INSERT)",
        worldLabel: "World coordinates (as a CAD program shows the drawing)",
        arcsLabel: "Points on arcs (bulges)",
        arcsOff: "off",
        splinesLabel: "Convert splines (SPLINE)",
        splinesOff: "off",
        encodingLabel: "Code page of the names (blocks and the like)",
        encodingDrawing: "as the drawing says",
        cadHelp: "The numbers for arcs and splines are tolerances in drawing units: the smaller, the more points. Block references expanded and world coordinates together write the drawing as a CAD program shows it.",
        kindsLegend: "Entities beyond polylines",
        linesLabel: "Convert lines (LINE)",
        pointsLabel: "Convert points (POINT)",
        curvesLabel: "Points on circles, arcs and ellipses (CIRCLE, ARC, ELLIPSE)",
        curvesOff: "off",
        textsLabel: "Convert texts (TEXT, MTEXT)",
        insertsLabel: "Convert block references (INSERT) as their insertion points",
        kindsHelp: "A line is written as a polyline of its two ends, a point or a text as a polyline of one row. The numbers for circles, arcs and ellipses are tolerances in drawing units: the smaller, the more points. The columns cx, cy, cz give the centre of a circle, arc or ellipse; the column text a text's string without its formatting codes. A block reference is one row at its insertion point, the value of its attribute TAG in the column attr:TAG (attr:PNT,y,x,z,attr:CODE gives PNEZD).",
        wordsLegend: "The CSV's columns and layers",
        columnsLabel: "Columns (x, y, z, layer, handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG)",
        fieldSeparatorLabel: "Field separator",
        fieldSeparatorAuto: "automatic (; when the decimal separator is a comma)",
        fieldSeparatorTab: "tab",
        noSeparatorRowsLabel: "No separator rows between polylines",
        bomLabel: "Start with a byte-order mark (so that spreadsheets read names right)",
        layersLabel: "Layers to keep (patterns, comma-separated)",
        excludeLayersLabel: "Layers to leave out (patterns, comma-separated)",
        spaceLabel: "Space",
        spaceBoth: "model and paper",
        spaceModel: "model space only",
        spacePaper: "paper space only",
        wordsHelp: "layer: the entity's layer; handle: its handle; entity: its kind; polyline: the polyline's number; vertex: the row's place in its polyline; closed: 1 when closed; block: the blocks that place it when references are expanded; space: model or paper; cx, cy, cz: the centre of a circle, arc or ellipse; text: a text's string; attr:TAG: the value of a block reference's attribute TAG. In patterns * is any run of characters and ? one character; A to Z match in either case.",
        badColumns: (name) => `the column "${name}" cannot be used: name columns from x, y, z, layer, handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG, each once, with one of x, y, z, entity, polyline, vertex`,
        layersHeading: (count) => countOf(count, "layer", "layers"),
        layerLine: (name, polylines, rows) =>
            `${name} (${countOf(polylines, "polyline", "polylines")}, ${countOf(rows, "row", "rows")})`,
        convertLayers: "Convert again with the chosen layers",
        warnLayersKept: (kept, found, names) =>
            `The filter keeps ${kept.toLocaleString("en")} of the ${countOf(found, "layer", "layers")} found: ${names.join(", ")}.`,
        warnFilterKeptNothing: (filter) => `The filter (${filter}) keeps no entity; the CSV holds the header row only.`,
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
        rowLimit: (limit) => `its CSV would hold more than ${limit.toLocaleString("en")} rows, the page's limit`,
        outcome: (name, text) => `${name}: ${text}`,
        summary: (rows, polylines, lightweight) =>
            `${countOf(rows, "row", "rows")}, ${countOf(polylines, "polyline", "polylines")}` +
            (lightweight > 0 ? ` (${lightweight.toLocaleString("en")} of them lightweight)` : ""),
        summaryBlocks: (count) => `, ${countOf(count, "block reference", "block references")}`,
        summarySplines: (count) => `, ${countOf(count, "spline", "splines")}`,
        summaryLines: (count) => `, ${countOf(count, "line", "lines")}`,
        summaryPoints: (count) => `, ${countOf(count, "point", "points")}`,
        summaryCurves: (count) => `, ${countOf(count, "circle, arc or ellipse", "circles, arcs and ellipses")}`,
        summaryTexts: (count) => `, ${countOf(count, "text", "texts")}`,
        summaryInserts: (count) => `, ${countOf(count, "block reference as a point", "block references as points")}`,
        optionsUsed: (options) =>
            `decimal separator "${options.decimalSeparator}", line ends ${options.lineEndsAny ? "CR LF, CR and LF" : "CR LF and CR"}` +
            (options.lightweightPolylines ? ", lightweight polylines converted" : "") +
            (options.blocks ? ", block references expanded" : "") +
            (options.world ? ", world coordinates" : "") +
            (options.arcTolerance > 0 ? `, arcs ${options.arcTolerance}` : "") +
            (options.splineTolerance > 0 ? `, splines ${options.splineTolerance}` : "") +
            (options.lines ? ", lines converted" : "") +
            (options.points ? ", points converted" : "") +
            (options.curveTolerance > 0 ? `, circles, arcs and ellipses ${options.curveTolerance}` : "") +
            (options.texts ? ", texts converted" : "") +
            (options.inserts ? ", block references as points" : "") +
            (options.encoding ? `, code page ${options.encoding}` : "") +
            (options.columns && options.columns !== "x,y,z" ? `, columns ${options.columns}` : "") +
            (options.fieldSeparator ? `, field separator "${options.fieldSeparator === "\t" ? "tab" : options.fieldSeparator}"` : "") +
            (options.noSeparatorRows ? ", no separator rows" : "") +
            (options.byteOrderMark ? ", byte-order mark" : "") +
            (options.layers ? `, layers ${options.layers}` : "") +
            (options.excludeLayers ? `, layers left out ${options.excludeLayers}` : "") +
            (options.space ? `, ${options.space} space only` : ""),
        download: (csvName) => `Save ${csvName}`,
        zipLink: (count) => `Save all ${count} CSV files (zip)`,
        zipMaking: "making the zip…",
        warnLineFeed: "Its lines end with LF alone, which the legacy reading takes for one line.",
        offerLineFeed: "Convert again, reading LF as a line end too",
        warnLightweight: (count) =>
            `${countOf(count, "lightweight polyline (LWPOLYLINE) was", "lightweight polylines (LWPOLYLINE) were")} ` +
            "not converted.",
        offerLightweight: "Convert again with lightweight polylines",
        warnBlocksSkipped: (count) =>
            `${countOf(count, "block reference (INSERT) whose block holds", "block references (INSERT) whose blocks hold")} ` +
            "polylines not expanded.",
        offerBlocks: "Convert again with block references expanded",
        warnSplinesSkipped: (count) =>
            `${countOf(count, "spline (SPLINE) was", "splines (SPLINE) were")} not converted.`,
        offerSplines: (tolerance) => `Convert again with splines (tolerance ${tolerance})`,
        warnLinesSkipped: (count) =>
            `${countOf(count, "line (LINE) was", "lines (LINE) were")} not converted.`,
        offerLines: "Convert again with lines",
        warnPointsSkipped: (count) =>
            `${countOf(count, "point (POINT) was", "points (POINT) were")} not converted.`,
        offerPoints: "Convert again with points",
        warnCurvesSkipped: (count) =>
            `${countOf(count, "circle, arc or ellipse (CIRCLE, ARC, ELLIPSE) was", "circles, arcs and ellipses (CIRCLE, ARC, ELLIPSE) were")} not converted.`,
        offerCurves: (tolerance) => `Convert again with circles, arcs and ellipses (tolerance ${tolerance})`,
        warnTextsSkipped: (count) =>
            `${countOf(count, "text (TEXT, MTEXT) was", "texts (TEXT, MTEXT) were")} not converted.`,
        offerTexts: "Convert again with texts",
        warnAttributedSkipped: (count) =>
            `${countOf(count, "block reference with attributes (INSERT with ATTRIB) was", "block references with attributes (INSERT with ATTRIB) were")} not converted; as points, the columns attr:TAG give their attribute values.`,
        offerInserts: "Convert again with block references as points",
        warnTextsCut: (count) =>
            `${countOf(count, "text is", "texts are")} too long: the column text holds what was kept of ${count === 1 ? "it" : "them"}.`,
        warnUnreadableCurves: (count) =>
            `${countOf(count, "circle, arc or ellipse makes", "circles, arcs and ellipses make")} no curve (a radius or axis of no length, an ellipse's ratio out of range, a number that is not finite) and ${count === 1 ? "is" : "are"} left out.`,
        warnMissingBlocks: (names) => `References to blocks that do not exist write nothing: ${names.join(", ")}.`,
        warnSelfContaining: (names) => `Blocks that contain themselves are not expanded: ${names.join(", ")}.`,
        warnNestingTooDeep: (names) => `Block references nested too deep write nothing: ${names.join(", ")}.`,
        moreNames: (count) => `and ${count.toLocaleString("en")} more`,
        warnFitPointSplines: (count) =>
            `${countOf(count, "spline has", "splines have")} fit points only; their fit points are written as they are.`,
        warnUnreadableSplines: (count) =>
            `${countOf(count, "spline cannot", "splines cannot")} be read (knots, weights or degree do not fit) and ${count === 1 ? "is" : "are"} left out.`,
        warnUndecodable: (count, codePage) =>
            `${countOf(count, "byte sequence in its names is", "byte sequences in its names are")} no character of code page ${codePage} and ${count === 1 ? "was" : "were"} written as U+FFFD (�); the code page of the names below reads them in another.`,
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
