/*
 * Keeps each text the command line shows, in English and Japanese, as one row per Text key in a
 * constant table, and turns a key into the words of the user's language. TextOf indexes the table
 * by the key's value and takes the Japanese column for Language::Japanese, the English one for any
 * other language. Format takes that text and fills its {N} placeholders from a list of arguments,
 * choosing the singular or plural English word of a {N|one|other} form by whether argument N is
 * exactly "1". Two compile-time checks hold the table to one row per key in key order, which lets
 * a plain index stand in for a search.
 */
#include "cli/messages.h"

#include <array>
#include <cstdint>

namespace vernolak::cli {
namespace {

// One row of the table. The key ties the row to its Text enumerator for the compile-time order
// check only; lookups go by position. Both views point into string literals of static storage, so
// a view that TextOf hands out stays valid for the whole run.
struct Entry {
    // Must equal the row's index in kEntries as a number, or EntriesInKeyOrder fails the build.
    Text key;
    // The text for every language but Japanese: {0} to {9} stand for arguments, and {N|one|other}
    // gives the word that follows a count.
    std::string_view english;
    // The same message for Language::Japanese, with the same placeholder numbers, which may stand
    // in another order (WarningLayersKept puts {2} before {1}, ThreadFailed {1} before {0}). No
    // Japanese text in the table uses a {N|one|other} form: its wording stays the same whatever
    // the count.
    std::string_view japanese;
};

// Shown after a usage error and at the head of --help, through TextOf alone, so it goes out
// exactly as written. The continuation lines start 24 spaces in, the width of "usage:
// vernolak-convert " (7 + 16 + 1), so each bracket lines up under the first option. It ends in its
// own newline, so main's "%s\n%s" for --help leaves one blank line before the help.
constexpr std::string_view kUsageEnglish =
    "usage: vernolak-convert [--decimal-separator=C] [--line-ends=legacy|any] [--lwpolyline]\n"
    "                        [--blocks] [--world] [--arcs=TOLERANCE] [--splines=TOLERANCE]\n"
    "                        [--lines] [--points] [--curves=TOLERANCE] [--texts]\n"
    "                        [--inserts] [--max-rows=N]\n"
    "                        [--encoding=NAME] [--columns=LIST] [--field-separator=C]\n"
    "                        [--no-separator-rows] [--bom] [--layers=PATTERNS]\n"
    "                        [--exclude-layers=PATTERNS] [--space=model|paper]\n"
    "                        [--list-layers] [-o BASE | --output-dir=DIR] [-j N]\n"
    "                        [--block-size=BYTES] [-v] [-q] INPUT...\n";
// The Japanese usage, with the same option list and one more space of indent: its first word is
// three Japanese characters, each two columns wide on a terminal that shows them wide, so the
// prefix takes 8 columns against the 7 of "usage: ", and the lines start at 25. An option added to
// one list belongs in the other.
constexpr std::string_view kUsageJapanese =
    "使い方: vernolak-convert [--decimal-separator=C] [--line-ends=legacy|any] [--lwpolyline]\n"
    "                         [--blocks] [--world] [--arcs=TOLERANCE] [--splines=TOLERANCE]\n"
    "                         [--lines] [--points] [--curves=TOLERANCE] [--texts]\n"
    "                         [--inserts] [--max-rows=N]\n"
    "                         [--encoding=NAME] [--columns=LIST] [--field-separator=C]\n"
    "                         [--no-separator-rows] [--bom] [--layers=PATTERNS]\n"
    "                         [--exclude-layers=PATTERNS] [--space=model|paper]\n"
    "                         [--list-layers] [-o BASE | --output-dir=DIR] [-j N]\n"
    "                         [--block-size=BYTES] [-v] [-q] INPUT...\n";

// Printed by --help after the usage and a blank line, exactly as written through TextOf. Option
// names take the first 25 columns: "  --decimal-separator=C  " is 2 + 21 + 2 = 25 characters, so
// each wrapped description line is indented 25 spaces. An option too long for that, such as
// --exclude-layers=PATTERNS at 25 characters, stands on a line of its own with its description
// below. The exit statuses it lists agree with the code for two of them: ReportUsageError returns
// 2, and an interrupt gives kInterruptedExitStatus, 130.
constexpr std::string_view kHelpEnglish =
    "Writes the vertices of the old-style polylines (POLYLINE, VERTEX, SEQEND) of\n"
    "each ASCII DXF drawing INPUT to a CSV file: INPUT without its extension,\n"
    "followed by .csv. INPUT - reads the drawing from standard input and writes\n"
    "the CSV to standard output.\n"
    "\n"
    "  --decimal-separator=C  write C (one byte) between integer and fraction\n"
    "                         digits; default: the locale's decimal symbol\n"
    "  --line-ends=legacy     CR LF and a lone CR end a line (default)\n"
    "  --line-ends=any        a lone LF ends a line too\n"
    "  --lwpolyline           also convert lightweight polylines (LWPOLYLINE, the\n"
    "                         form of DXF R2000 and later): a row per vertex from\n"
    "                         its groups 10 and 20, with the elevation (group 38)\n"
    "                         as Z, the first vertex again when group 70 is odd,\n"
    "                         then a separator row; bulges, widths and the\n"
    "                         extrusion direction are ignored, as for the vertices\n"
    "                         of old-style polylines (but see --arcs and\n"
    "                         --world). Without it a lightweight polyline gives\n"
    "                         no row, as in the window\n"
    "  --blocks               expand block references: each INSERT writes, in its\n"
    "                         place, the polylines of its block (nested references\n"
    "                         too; a MINSERT once per cell), moved, scaled and\n"
    "                         rotated as the reference places them\n"
    "  --world                write 2D polylines in world coordinates (their\n"
    "                         elevation and extrusion direction applied); without\n"
    "                         it their values are written as they stand.\n"
    "                         --blocks --world writes the drawing as a CAD program\n"
    "                         shows it\n"
    "  --arcs=TOLERANCE       write points on the arc of each bulge (group 42), as\n"
    "                         few as keep every chord within TOLERANCE drawing\n"
    "                         units of the arc; the vertices stay as they are\n"
    "  --splines=TOLERANCE    convert splines (SPLINE) into points along the curve,\n"
    "                         which nowhere strays more than TOLERANCE from them;\n"
    "                         a spline with fit points only writes those\n"
    "  --lines                also convert lines (LINE), each into an open\n"
    "                         polyline of its two ends (groups 10/20/30 and\n"
    "                         11/21/31), in blocks too with --blocks\n"
    "  --points               also convert points (POINT), each into a polyline\n"
    "                         of one vertex (groups 10/20/30), in blocks too\n"
    "                         with --blocks\n"
    "  --curves=TOLERANCE     also convert circles (CIRCLE, closed), arcs (ARC)\n"
    "                         and ellipses (ELLIPSE, closed when whole) into\n"
    "                         points along them, counter-clockwise, as few as\n"
    "                         keep every chord within TOLERANCE drawing units;\n"
    "                         a circle starts at angle 0, an arc at its ends;\n"
    "                         circles and arcs in their own plane as for 2D\n"
    "                         polylines (see --world); the columns cx, cy, cz\n"
    "                         give the centre on their rows\n"
    "  --texts                also convert texts (TEXT, MTEXT), each into a\n"
    "                         polyline of one vertex at its insertion point\n"
    "                         (groups 10/20/30; a TEXT's in its own plane as for\n"
    "                         2D polylines, see --world), in blocks too with\n"
    "                         --blocks; the column text gives its string as plain\n"
    "                         text: formatting codes taken out, %%c %%d %%p as\n"
    "                         the signs, MTEXT paragraphs joined by a blank\n"
    "  --inserts              also convert block references (INSERT), each into\n"
    "                         a polyline of one vertex at its insertion point\n"
    "                         (groups 10/20/30, in its own plane as for 2D\n"
    "                         polylines, see --world); a multiple reference\n"
    "                         (MINSERT) one per cell, rows outer, columns inner;\n"
    "                         with --blocks, before its block's rows and in\n"
    "                         blocks too. Their entity is INSERT, block their\n"
    "                         block's name after the blocks that place them.\n"
    "                         The column attr:TAG (in --columns, any number of\n"
    "                         them) gives the value of the reference's attribute\n"
    "                         TAG (ATTRIB, letter case aside; the first of a\n"
    "                         tag), \"\" where it has none; the header names TAG.\n"
    "                         --columns=attr:PNT,y,x,z,attr:CODE gives PNEZD\n"
    "  --max-rows=N           with --blocks, --arcs, --splines, --curves or\n"
    "                         --inserts, refuse a drawing whose CSV would hold\n"
    "                         more than N rows\n"
    "                         (default 100000000), counted before anything is\n"
    "                         written\n"
    "  --encoding=NAME        read the drawing's names (layers, blocks) in the code\n"
    "                         page NAME: ANSI_874, ANSI_932, ANSI_936, ANSI_949,\n"
    "                         ANSI_950, ANSI_1250 to ANSI_1258, ANSI_1361, UTF-8, or\n"
    "                         cp932, shift_jis, gbk, big5, euc-kr, cp1251 and the\n"
    "                         like; default: the drawing's $DWGCODEPAGE before\n"
    "                         AutoCAD 2007 ($ACADVER below AC1021; ANSI_1252 when\n"
    "                         missing or unknown), UTF-8 from then on\n"
    "  --columns=LIST         the CSV's columns in this order, from x, y, z, layer,\n"
    "                         handle, entity, polyline, vertex, closed, block,\n"
    "                         space, cx, cy and cz (see --curves), text (see\n"
    "                         --texts), each once\n"
    "                         (default x,y,z); at least one of x,\n"
    "                         y, z, entity, polyline, vertex. layer: the entity's\n"
    "                         layer (in a block, layer 0 takes the layer of the\n"
    "                         reference that places it); handle: its handle;\n"
    "                         entity: POLYLINE, LWPOLYLINE, SPLINE, LINE, POINT,\n"
    "                         CIRCLE, ARC, ELLIPSE, TEXT, MTEXT or INSERT;\n"
    "                         polyline: its number from 1; vertex: the row's\n"
    "                         place in it from 1 (a closing row repeats 1);\n"
    "                         closed: 1 or 0;\n"
    "                         block: with --blocks, the blocks that place it,\n"
    "                         outermost first, joined by /; space: model or paper.\n"
    "                         A header row names them; texts are quoted\n"
    "  --field-separator=C    , or ; or tab between fields; default , but ; when\n"
    "                         there is a column beyond x, y, z and the decimal\n"
    "                         separator is ,\n"
    "  --no-separator-rows    leave out the empty rows between polylines\n"
    "  --bom                  start the CSV with a UTF-8 byte-order mark, so that\n"
    "                         spreadsheet programs read its names right\n"
    "  --layers=PATTERNS      keep only the entities on layers that match one of\n"
    "                         the comma-separated patterns: * any run of\n"
    "                         characters, ? one character, A to Z in either case\n"
    "  --exclude-layers=PATTERNS\n"
    "                         leave out the entities on matching layers (wins over\n"
    "                         --layers); with --blocks the layer that counts is\n"
    "                         the one the layer column shows\n"
    "  --space=model          keep the entities of model space only\n"
    "  --space=paper          keep the entities of paper space only\n"
    "  --list-layers          write no CSV: print each drawing's layers, each with\n"
    "                         the polylines and rows the other options would write\n"
    "                         on it, tab-separated under a header line\n"
    "  -o BASE                write BASE.csv (one INPUT only); -o - writes the CSV\n"
    "                         to standard output\n"
    "  --output-dir=DIR       write each CSV into DIR under its drawing's name\n"
    "  -j N, --jobs=N         convert N drawings at once (default: one per\n"
    "                         processor); messages keep the order of the INPUTs\n"
    "  --block-size=BYTES     pass the CSV to the file in blocks of BYTES, a\n"
    "                         multiple of 128 (default 1048576; 128 writes as the\n"
    "                         window does)\n"
    "  -v, --verbose          print the output path, rows and polylines of each file\n"
    "                         (lightweight ones apart with --lwpolyline), block\n"
    "                         references with --blocks, splines with --splines,\n"
    "                         lines, points, curves and texts with their options,\n"
    "                         and the vertices with bulges; on standard error when a\n"
    "                         CSV goes to standard output\n"
    "  -q, --quiet            print no warnings\n"
    "  --help                 print this help\n"
    "  --version              print the version\n"
    "\n"
    "An option's value follows it as the next argument or joined to it: -j 4 or\n"
    "-j4, --jobs 4 or --jobs=4.\n"
    "\n"
    "Warnings (on standard error; the CSV is written all the same): lines that\n"
    "end with LF alone, a binary DXF, a DWG file, no ENTITIES section,\n"
    "lightweight polylines left out without --lwpolyline, block references whose\n"
    "blocks hold polylines left out without --blocks, splines left out without\n"
    "--splines, lines, circles, arcs and ellipses, points and texts left out\n"
    "without --lines, --curves, --points and --texts, texts cut short,\n"
    "references to missing blocks, blocks that contain themselves,\n"
    "references nested too deep, splines with fit points only, splines that\n"
    "cannot be read, names with bytes that are no character of the drawing's\n"
    "code page (written as U+FFFD), the layers a layer filter kept, and a filter\n"
    "that keeps nothing.\n"
    "\n"
    "Each CSV is written into a temporary file beside it and replaces the older\n"
    "file only once whole: a failure or a stop leaves the older CSV as it was.\n"
    "Ctrl+C, SIGTERM or SIGHUP stops the conversions under way and removes their\n"
    "temporary files; no partial file is ever left. After SIGTERM or SIGHUP the\n"
    "process then ends by that signal.\n"
    "\n"
    "Messages are in Japanese when the user's language is Japanese (the first of\n"
    "LC_ALL, LC_MESSAGES and LANG that is set; on Windows the display language);\n"
    "the exit statuses are the same in every language.\n"
    "Exit status: 0 when every INPUT converted, 1 when any failed, 2 on a usage error, 130 when "
    "interrupted.\n";

// The Japanese help, printed instead of kHelpEnglish for Language::Japanese. It lists the options
// in the same order with the same 25-space indent for descriptions, so an option added to one help
// belongs at the same place in the other. The exit statuses it names are the English ones, as main
// returns the same numbers whatever the language.
constexpr std::string_view kHelpJapanese =
    "各INPUT（ASCII形式のDXFファイル）の旧形式ポリライン（POLYLINE、VERTEX、SEQEND）の\n"
    "頂点を、CSVファイルに書き出します。変換先CSVファイルは、INPUTから拡張子を除いた\n"
    "名前に .csv を付けたものです。INPUT に - を指定すると、標準入力から読み込み、\n"
    "CSVを標準出力に書き出します。\n"
    "\n"
    "  --decimal-separator=C  小数点として C（1バイト）を書き出します。既定値は\n"
    "                         ロケールの小数点記号です\n"
    "  --line-ends=legacy     CR LF と単独の CR を行末とします（既定値）\n"
    "  --line-ends=any        単独の LF も行末とします\n"
    "  --lwpolyline           軽量ポリライン（LWPOLYLINE、DXF R2000以降の形式）も\n"
    "                         変換します。頂点ごとにグループ10と20から1行、Zには\n"
    "                         高度（グループ38）を書き、グループ70が奇数のときは\n"
    "                         最初の頂点をもう一度書き、最後に区切り行を書きます。\n"
    "                         ふくらみ・幅・押し出し方向は、旧形式ポリラインの頂点と\n"
    "                         同じく無視します（--arcs と --world を除く）。\n"
    "                         指定しない場合、画面と同じく軽量\n"
    "                         ポリラインからは何も書き出しません\n"
    "  --blocks               ブロック参照を展開します。各INSERTの位置に、そのブロックの\n"
    "                         ポリラインを参照の配置（移動・尺度・回転）どおりに書き\n"
    "                         出します（入れ子の参照も展開し、MINSERTはセルごとに\n"
    "                         書き出します）\n"
    "  --world                2Dポリラインをワールド座標で書き出します（高度と押し出し\n"
    "                         方向を適用します）。指定しない場合は値をそのまま書き\n"
    "                         出します。--blocks --world でCADプログラムの表示どおりの\n"
    "                         図面を書き出します\n"
    "  --arcs=TOLERANCE       ふくらみ（グループ42）の円弧上の点を書き出します。各弦と\n"
    "                         円弧の距離が TOLERANCE（図面の単位）以内に収まる最少の\n"
    "                         点数です。頂点の値はそのままです\n"
    "  --splines=TOLERANCE    スプライン（SPLINE）を曲線上の点に変換します。曲線と点を\n"
    "                         結ぶ線との距離は TOLERANCE 以内です。フィット点しかない\n"
    "                         スプラインはフィット点を書き出します\n"
    "  --lines                線分（LINE）も、両端（グループ10/20/30と11/21/31）の\n"
    "                         2点の開いたポリラインとして書き出します（--blocks の\n"
    "                         ときはブロック内の線分も）\n"
    "  --points               点（POINT）も、位置（グループ10/20/30）の1点の\n"
    "                         ポリラインとして書き出します（--blocks のときは\n"
    "                         ブロック内の点も）\n"
    "  --curves=TOLERANCE     円（CIRCLE、閉じた形）・円弧（ARC）・楕円（ELLIPSE、\n"
    "                         一周なら閉じた形）も、曲線上の点として反時計回りに\n"
    "                         書き出します。各弦と曲線の距離が TOLERANCE（図面の\n"
    "                         単位）以内に収まる最少の点数です。円は角度0から、\n"
    "                         円弧は両端を正確に書きます。円と円弧は2Dポリライン\n"
    "                         と同じく自身の平面の座標です（--world を参照）。\n"
    "                         列 cx, cy, cz はその行に中心を書きます\n"
    "  --texts                文字列（TEXT、MTEXT）も、挿入点（グループ10/20/30。\n"
    "                         TEXT は2Dポリラインと同じく自身の平面の座標。\n"
    "                         --world を参照）の1点のポリラインとして書き出します\n"
    "                         （--blocks のときはブロック内の文字列も）。列 text に\n"
    "                         書式コードを除いた文字列を書きます（%%c %%d %%p は\n"
    "                         記号に、MTEXT の段落は空白1つでつなぎます）\n"
    "  --inserts              ブロック参照（INSERT）も、挿入点（グループ10/20/30、\n"
    "                         2Dポリラインと同じく自身の平面の座標、--world を\n"
    "                         参照）の1点のポリラインとして書き出します。配列\n"
    "                         挿入（MINSERT）はセルごとに、行を外側、列を内側の\n"
    "                         順に書きます。--blocks のときはブロックの行の前に、\n"
    "                         ブロック内の参照も書きます。entity は INSERT、\n"
    "                         block は配置するブロック名に続く自身のブロック名\n"
    "                         です。列 attr:TAG（--columns に何個でも）は参照の\n"
    "                         属性（ATTRIB）TAG の値で、大文字小文字を区別せず、\n"
    "                         同じタグは最初のものです。ないときは \"\" で、\n"
    "                         見出しは TAG です。--columns=attr:PNT,y,x,z,attr:CODE\n"
    "                         で PNEZD 形式になります\n"
    "  --max-rows=N           --blocks、--arcs、--splines、--curves、--inserts のとき、\n"
    "                         CSVの行数が\n"
    "                         Nを超える図面は変換しません（既定値は100000000）。\n"
    "                         書き出す前に数えます\n"
    "  --encoding=NAME        図面の名前（画層、ブロック）をコードページ NAME として\n"
    "                         読み込みます。ANSI_874、ANSI_932、ANSI_936、ANSI_949、\n"
    "                         ANSI_950、ANSI_1250～ANSI_1258、ANSI_1361、UTF-8、または\n"
    "                         cp932、shift_jis、gbk、big5、euc-kr、cp1251 などです。\n"
    "                         既定値は、AutoCAD 2007より前の図面（$ACADVER が AC1021\n"
    "                         未満）では $DWGCODEPAGE（ないか不明のときは ANSI_1252）、\n"
    "                         それ以降は UTF-8 です\n"
    "  --columns=LIST         CSVの列をこの順に書き出します。x、y、z、layer、handle、\n"
    "                         entity、polyline、vertex、closed、block、space、cx、cy、\n"
    "                         cz（--curves を参照）、text（--texts を参照）から\n"
    "                         各1回まで（既定値は x,y,z）。x、y、z、entity、\n"
    "                         polyline、vertex のいずれかが必要です。layer: 図形の\n"
    "                         画層（ブロック内の画層0は、配置する参照の画層）、\n"
    "                         handle: ハンドル、entity: POLYLINE、LWPOLYLINE、\n"
    "                         SPLINE、LINE、POINT、CIRCLE、ARC、ELLIPSE、TEXT、\n"
    "                         MTEXT、INSERT、polyline: 1からのポリライン番号、\n"
    "                         vertex: ポリライン内の1からの行番号（閉じる行は1）、\n"
    "                         closed: 1か0、block: --blocks のとき配置するブロック名を外側\n"
    "                         から / でつないだもの、space: model か paper。\n"
    "                         見出し行に列名を書き、文字列は引用符で囲みます\n"
    "  --field-separator=C    列の区切りを , か ; か tab にします。既定値は , です\n"
    "                         が、x、y、z 以外の列があり小数点が , のときは ; です\n"
    "  --no-separator-rows    ポリラインの間の区切り行を書き出しません\n"
    "  --bom                  CSVの先頭にUTF-8のバイト順マークを書き、表計算\n"
    "                         ソフトが名前を正しく読めるようにします\n"
    "  --layers=PATTERNS      カンマ区切りのパターンのいずれかに合う画層の図形だけを\n"
    "                         残します。* は任意の文字列、? は1文字で、A～Zの\n"
    "                         大文字と小文字は区別しません\n"
    "  --exclude-layers=PATTERNS\n"
    "                         パターンに合う画層の図形を除きます（--layers より\n"
    "                         優先）。--blocks のときは layer 列に書く画層で判断します\n"
    "  --space=model          モデル空間の図形だけを残します\n"
    "  --space=paper          ペーパー空間の図形だけを残します\n"
    "  --list-layers          CSVは書き出さず、図面ごとに画層と、ほかのオプションで\n"
    "                         その画層に書き出すポリライン数と行数を、見出し行の\n"
    "                         下にタブ区切りで表示します\n"
    "  -o BASE                BASE.csv に書き出します（INPUTは1つだけ）。-o - の場合は\n"
    "                         CSVを標準出力に書き出します\n"
    "  --output-dir=DIR       各CSVを、元の図面の名前でフォルダーDIRに書き出します\n"
    "  -j N, --jobs=N         N個の図面を同時に変換します（既定値はプロセッサーの数）。\n"
    "                         メッセージはINPUTの順に表示します\n"
    "  --block-size=BYTES     CSVをBYTESバイト（128の倍数）ずつファイルに渡します\n"
    "                         （既定値は1048576。128にすると画面と同じ書き方です）\n"
    "  -v, --verbose          ファイルごとに変換先CSVファイル、行数、ポリライン数を\n"
    "                         表示します（--lwpolyline では軽量ポリラインを別に数え、\n"
    "                         --blocks ではブロック参照、--splines ではスプラインの数、\n"
    "                         --lines、--points、--curves、--texts ではそれぞれの数、\n"
    "                         ふくらみのある頂点の数も表示します）。CSVを標準出力に\n"
    "                         書き出すときは標準エラー出力に表示します\n"
    "  -q, --quiet            警告を表示しません\n"
    "  --help                 このヘルプを表示します\n"
    "  --version              バージョンを表示します\n"
    "\n"
    "値を取るオプションの値は、次の引数として、またはオプションに続けて指定します:\n"
    "-j 4 または -j4、--jobs 4 または --jobs=4。\n"
    "\n"
    "警告（標準エラー出力に表示します。CSVはそのまま書き出します）: 行末が LF だけの\n"
    "図面、バイナリ形式のDXF、DWGファイル、ENTITIESセクションのない図面、\n"
    "--lwpolyline なしで変換しなかった軽量ポリライン、--blocks なしで展開しなかった\n"
    "ポリラインを含むブロックの参照、--splines なしで変換しなかったスプライン、\n"
    "--lines、--curves、--points、--texts なしで変換しなかった線分・円・円弧・楕円・\n"
    "点・文字列、一部だけを書き出した長い文字列、\n"
    "存在しないブロックへの参照、自分自身を含むブロック、深すぎる入れ子の参照、\n"
    "フィット点しかないスプライン、読み取れないスプライン、図面のコードページの文字で\n"
    "ないバイトを含む名前（U+FFFD に置き換えます）、画層の絞り込みで残した画層、\n"
    "何も残らない絞り込み。\n"
    "\n"
    "CSVはまず同じフォルダーの一時ファイルに書き出し、全体を書き終えてから元の\n"
    "ファイルと置き換えます。失敗や中断のときは元のCSVがそのまま残ります。\n"
    "Ctrl+C、SIGTERM、SIGHUP を受けると変換を中止し、書き出し中の一時ファイルを\n"
    "削除します。書きかけのファイルが残ることはありません。SIGTERM、SIGHUP の\n"
    "場合は、その後そのシグナルで終了します。\n"
    "\n"
    "ユーザーの言語が日本語のとき（LC_ALL、LC_MESSAGES、LANG のうち最初に設定されて\n"
    "いるもの。Windows では表示言語）は、日本語で表示します。\n"
    "終了ステータスはどの言語でも同じです。\n"
    "終了ステータス: 0 すべてのINPUTを変換できたとき、1 変換できなかったINPUTがあるとき、2 "
    "使い方の誤り、130 中断されたとき。\n";

// One row per Text key, in the order of the enumerators, English then Japanese. A text that Format
// fills names argument N as {N}, and the plural form {N|one|other} prints no number of its own, so
// the English rows write {1} before {1|...}. Several rows begin with their own separator: ", " in
// VerboseLightweight and the other counts after VerboseLine, a space in MoreBlockNames. Usage and
// Help go out through TextOf without Format, so no brace in them would be filled.
constexpr Entry kEntries[] = {
    {Text::Usage, kUsageEnglish, kUsageJapanese},
    {Text::Help, kHelpEnglish, kHelpJapanese},
    {Text::StandardInputName, "standard input", "標準入力"},

    {Text::OptionNeedsValue, "{0} needs a value", "{0} には値が必要です"},
    {Text::OptionTakesNoValue, "{0} takes no value", "{0} には値を指定できません"},
    {Text::DecimalSeparatorOneByte, "--decimal-separator takes one byte",
     "--decimal-separator には1バイトを指定して下さい"},
    {Text::DecimalSeparatorValue,
     "--decimal-separator takes a byte that can stand between the digits of a number: not a "
     "digit, a letter, a sign, a space, a quote or a control character",
     "--decimal-separator には数の桁の間に置ける1バイトを指定して下さい"
     "（数字・英字・符号・空白・引用符・制御文字は使えません）"},
    {Text::LineEndsValue, "--line-ends takes legacy or any",
     "--line-ends には legacy か any を指定して下さい"},
    {Text::JobsValue, "{0} takes a number from 1 to {1}",
     "{0} には1から{1}までの数を指定して下さい"},
    {Text::BlockSizeValue, "--block-size takes a multiple of 128 from 128 to {0}",
     "--block-size には128から{0}までの128の倍数を指定して下さい"},
    {Text::ToleranceValue, "{0} takes a number above 0 (a distance in drawing units)",
     "{0} には0より大きい数（図面の単位での距離）を指定して下さい"},
    {Text::MaxRowsValue, "--max-rows takes a whole number from 1 to 18446744073709551615",
     "--max-rows には1から18446744073709551615までの整数を指定して下さい"},
    {Text::ColumnsUnknown,
     "--columns: no column is named {0}; the columns are x, y, z, layer, handle, entity, polyline, "
     "vertex, closed, block, space, cx, cy, cz, text, attr:TAG",
     "--columns: {0} という列はありません。列は x, y, z, layer, handle, entity, polyline, vertex, "
     "closed, block, space, cx, cy, cz, text, attr:TAG です"},
    {Text::ColumnsRepeated,
     "--columns: {0} is named twice; each column may be named once: x, y, z, layer, handle, "
     "entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG",
     "--columns: {0} が2回指定されています。各列は1回だけ指定できます。列は x, y, z, layer, "
     "handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG です"},
    {Text::ColumnsNoRowColumn,
     "--columns needs one of x, y, z, entity, polyline or vertex; the columns are x, y, z, layer, "
     "handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG",
     "--columns には x、y、z、entity、polyline、vertex のいずれかが必要です。列は x, y, z, layer, "
     "handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG です"},
    {Text::ColumnsEmptyAttributeTag,
     "--columns: {0} names no attribute; write its tag after attr:, as in attr:PNT",
     "--columns: {0} には属性のタグがありません。attr:PNT のように attr: の後にタグを書いて下さい"},
    {Text::FieldSeparatorValue, "--field-separator takes , or ; or tab",
     "--field-separator には , か ; か tab を指定して下さい"},
    {Text::FieldSeparatorIsDecimal, "--field-separator and --decimal-separator cannot both be {0}",
     "--field-separator と --decimal-separator に同じ {0} は指定できません"},
    {Text::LayerPatternsEmpty, "{0} needs at least one layer pattern",
     "{0} には画層のパターンを1つ以上指定して下さい"},
    {Text::SpaceValue, "--space takes model or paper",
     "--space には model か paper を指定して下さい"},
    {Text::EncodingValue, "--encoding takes the name of a code page: {0}",
     "--encoding にはコードページの名前を指定して下さい: {0}"},
    {Text::UnknownOption, "unknown option {0}", "{0} というオプションはありません"},
    {Text::NoInput, "no INPUT given", "INPUTが指定されていません"},
    {Text::EmptyInput, "an empty INPUT names no drawing", "空のINPUTは図面を指しません"},
    {Text::EmptyOutputBase, "-o needs a BASE that is not empty",
     "-o には空でないBASEを指定して下さい"},
    {Text::OutputBaseFolder,
     "-o takes the CSV file's name without .csv (BASE), not a folder; --output-dir takes a "
     "folder",
     "-o にはフォルダーではなく、CSVファイルの .csv を除いた名前（BASE）を指定して下さい。"
     "フォルダーは --output-dir で指定します"},
    {Text::EmptyOutputDir, "--output-dir needs a DIR that is not empty",
     "--output-dir には空でないDIRを指定して下さい"},
    {Text::OutputBaseOneInput, "-o takes one INPUT only",
     "-o を使うときはINPUTを1つだけ指定して下さい"},
    {Text::OutputBaseAndDir, "-o and --output-dir cannot be used together",
     "-o と --output-dir は同時に使えません"},
    {Text::StandardInputTwice, "- (standard input) can be given once only",
     "-（標準入力）は1回だけ指定できます"},
    {Text::StandardInputInOutputDir,
     "- (standard input) has no name to write under in --output-dir; use -o",
     "-（標準入力）には --output-dir で使う名前がありません。-o を使って下さい"},
    {Text::SameOutput, "{0} and {1} would both write {2}",
     "{0} と {1} がどちらも {2} に書き出します"},

    {Text::FailureLine, "{0}: {1} {2}{3}", "{0}: {1}: {2}{3}"},
    {Text::StepOpenInput, "cannot open the drawing", "変換元DXFファイルを開けません"},
    {Text::StepSameFile, "the output file is the drawing itself",
     "変換先CSVファイルが変換元DXFファイルそのものです"},
    {Text::StepCreateOutput, "cannot create the output", "変換先CSVファイルを作成できません"},
    {Text::StepReadInput, "cannot read the drawing", "変換元DXFファイルを読み込めません"},
    {Text::StepWriteOutput, "cannot write the output", "変換先CSVファイルに書き込めません"},
    {Text::StepCloseOutput, "cannot finish the output", "変換先CSVファイルを書き終えられません"},
    {Text::StepCloseInput, "cannot close the drawing", "変換元DXFファイルを閉じられません"},
    {Text::StepOutOfMemory, "not enough memory", "メモリーが足りません"},
    {Text::StepCancelled, "interrupted while converting", "変換中に中断されました"},
    {Text::RowLimitLine,
     "{0}: refused: its CSV would hold more than {1} rows, the limit that --max-rows=N sets",
     "{0}: 変換を中止しました: CSVの行数が、--max-rows=N で決まる上限の{1}行を超えます"},
    {Text::StandardOutputIncomplete, "{0}: the CSV written to standard output is incomplete",
     "{0}: 標準出力に書き出したCSVは不完全です"},

    {Text::WarningLineFeed,
     "warning: {0}: its lines end with LF alone, which the legacy reading takes for one line; "
     "--line-ends=any reads them",
     "警告: {0}: 行末が LF だけのため、従来の読み方では全体が1行になります。"
     "--line-ends=any で読み込めます"},
    {Text::WarningBinaryDxf,
     "warning: {0}: a binary DXF file, which is not read; save the drawing as ASCII DXF",
     "警告: {0}: バイナリ形式のDXFファイルは読み込めません。図面をASCII形式のDXFで保存して下さい"},
    {Text::WarningDwgFile,
     "warning: {0}: a DWG file, not a DXF drawing; save the drawing as ASCII DXF",
     "警告: {0}: DXFではなくDWGファイルです。図面をASCII形式のDXFで保存して下さい"},
    {Text::WarningNoEntities,
     "warning: {0}: no ENTITIES section found; the CSV holds the header row only",
     "警告: {0}: ENTITIESセクションが見つかりません。CSVには見出し行だけを書き出しました"},
    {Text::WarningLightweightSkipped,
     "warning: {0}: {1} lightweight {1|polyline|polylines} (LWPOLYLINE) not converted; "
     "--lwpolyline converts {1|it|them}",
     "警告: {0}: 軽量ポリライン（LWPOLYLINE）{1}個は変換していません。--lwpolyline で"
     "変換できます"},

    {Text::WarningBlockReferencesSkipped,
     "warning: {0}: {1} block {1|reference|references} (INSERT) whose {1|block holds|blocks hold} "
     "polylines not expanded; --blocks expands {1|it|them}",
     "警告: {0}: ポリラインを含むブロックの参照（INSERT）{1}個は展開していません。--blocks で"
     "展開できます"},
    {Text::WarningSplinesSkipped,
     "warning: {0}: {1} {1|spline|splines} (SPLINE) not converted; --splines=TOLERANCE "
     "converts {1|it|them}",
     "警告: {0}: スプライン（SPLINE）{1}個は変換していません。--splines=TOLERANCE で変換できます"},
    {Text::WarningMissingBlocks,
     "warning: {0}: references to blocks that do not exist write nothing: {1}",
     "警告: {0}: 存在しないブロックへの参照からは何も書き出していません: {1}"},
    {Text::WarningSelfContainingBlocks,
     "warning: {0}: blocks that contain themselves are not expanded: {1}",
     "警告: {0}: 自分自身を含むブロックは展開していません: {1}"},
    {Text::WarningNestingTooDeep,
     "warning: {0}: block references nested deeper than {1} levels write nothing: {2}",
     "警告: {0}: {1}階層より深く入れ子になったブロック参照からは何も書き出していません: {2}"},
    {Text::MoreBlockNames, " and {0} more", " ほか{0}個"},
    {Text::WarningFitPointSplines,
     "warning: {0}: {1} {1|spline has|splines have} fit points only; {1|its|their} fit points "
     "are written as they are",
     "警告: {0}: スプライン{1}個はフィット点しか持たないため、フィット点をそのまま書き出しました"},
    {Text::WarningUnreadableSplines,
     "warning: {0}: {1} {1|spline|splines} cannot be read (knots, weights or degree do not fit) "
     "and {1|is|are} left out",
     "警告: {0}: "
     "スプライン{1}個は読み取れない（ノット・重み・次数が合わない）ため変換していません"},
    {Text::WarningUnreadableCurves,
     "warning: {0}: {1} {1|circle, arc or ellipse|circles, arcs or ellipses} cannot be read "
     "(a radius or axis of no length, an ellipse ratio outside 0 to 1, or numbers that are not "
     "finite) and {1|is|are} left out",
     "警告: {0}: 円・円弧・楕円{1}個は読み取れない（半径や軸の長さが0、楕円の比が0〜1の外、"
     "または有限でない数値）ため変換していません"},
    {Text::WarningLinesSkipped,
     "warning: {0}: {1} {1|line|lines} (LINE) not converted; --lines converts {1|it|them}",
     "警告: {0}: 線分（LINE）{1}本は変換していません。--lines で変換できます"},
    {Text::WarningCurvesSkipped,
     "warning: {0}: {1} {1|circle, arc or ellipse|circles, arcs and ellipses} (CIRCLE, ARC, "
     "ELLIPSE) not converted; --curves=TOLERANCE converts {1|it|them}",
     "警告: {0}: 円・円弧・楕円（CIRCLE、ARC、ELLIPSE）{1}個は変換していません。"
     "--curves=TOLERANCE で変換できます"},
    {Text::WarningPointsSkipped,
     "warning: {0}: {1} {1|point|points} (POINT) not converted; --points converts {1|it|them}",
     "警告: {0}: 点（POINT）{1}個は変換していません。--points で変換できます"},
    {Text::WarningTextsSkipped,
     "warning: {0}: {1} {1|text|texts} (TEXT, MTEXT) not converted; --texts converts "
     "{1|it|them}",
     "警告: {0}: 文字列（TEXT、MTEXT）{1}個は変換していません。--texts で変換できます"},
    {Text::WarningTextsCut,
     "warning: {0}: the string of {1} {1|text|texts} is longer than {2} bytes or stands on a "
     "line of more than {3} bytes; the text column holds what was kept of {1|it|them}",
     "警告: {0}: 文字列{1}個は{2}バイトより長いか、{3}バイトを超える行にあるため、text 列には"
     "その一部だけを書き出しました"},
    {Text::WarningLayersKept, "warning: {0}: the filter keeps {1} of the {2} layers found: {3}",
     "警告: {0}: 見つかった画層{2}個のうち{1}個を残しました: {3}"},
    {Text::WarningFilterKeptNothing,
     "warning: {0}: the filter ({1}) keeps no entity; the CSV holds the header row only",
     "警告: {0}: 絞り込み（{1}）に合う図形がありません。CSVには見出し行だけを書き出しました"},
    {Text::WarningUndecodableTexts,
     "warning: {0}: {1} byte {1|sequence|sequences} in its names {1|is|are} no character of "
     "code page {2} and {1|was|were} written as U+FFFD; --encoding=NAME reads the names in "
     "another code page",
     "警告: {0}: 名前の中の{1}か所のバイト列はコードページ {2} の文字ではないため、U+FFFD に"
     "置き換えました。--encoding=NAME で別のコードページとして読み込めます"},
    {Text::WarningAttributedReferencesSkipped,
     "warning: {0}: {1} block {1|reference|references} with attributes (INSERT with ATTRIB) not "
     "converted; --inserts converts {1|it|them}, {1|its|their} attribute values in "
     "--columns=attr:TAG",
     "警告: {0}: 属性付きのブロック参照（ATTRIB付きのINSERT）{1}個は変換していません。--inserts "
     "で変換でき、属性の値は --columns=attr:TAG で書き出せます"},
    {Text::LayerListHeader, "Layer\tPolylines\tRows", "画層\tポリライン\t行"},
    {Text::LayerListDrawing, "{0}:", "{0}："},

    {Text::VerboseLine, "{0}: {1} {1|row|rows}, {2} {2|polyline|polylines}",
     "{0}: {1}行、ポリライン{2}個"},
    {Text::VerboseLightweight, ", {0} lightweight {0|polyline|polylines}", "、軽量ポリライン{0}個"},
    {Text::VerboseBulges, ", {0} {0|bulge|bulges}", "、ふくらみ{0}個"},
    {Text::VerboseBlockReferences, ", {0} block {0|reference|references}", "、ブロック参照{0}個"},
    {Text::VerboseSplines, ", {0} {0|spline|splines}", "、スプライン{0}個"},
    {Text::VerboseLines, ", {0} {0|line|lines}", "、線分{0}本"},
    {Text::VerbosePoints, ", {0} {0|point|points}", "、点{0}個"},
    {Text::VerboseCurves, ", {0} {0|circle, arc or ellipse|circles, arcs and ellipses}",
     "、円・円弧・楕円{0}個"},
    {Text::VerboseTexts, ", {0} {0|text|texts}", "、文字列{0}個"},
    {Text::VerboseInserts, ", {0} {0|insert|inserts}", "、挿入したブロック参照{0}個"},

    {Text::InterruptedUnchanged, "interrupted: {0} not converted, {1} left as it was",
     "中断しました: {0} は変換していません。{1} は元のままです"},
    {Text::InterruptedNotWritten, "interrupted: {0} not converted, {1} not written",
     "中断しました: {0} は変換していません。{1} は作成していません"},
    {Text::InterruptedBeforeOutput, "interrupted: {0} not converted",
     "中断しました: {0} は変換していません"},
    {Text::InterruptedStandardOutput,
     "interrupted: {0} not converted; the CSV written to standard output is incomplete",
     "中断しました: {0} は変換していません。標準出力に書き出したCSVは不完全です"},
    {Text::InterruptedAfter, "interrupted after {0} was converted",
     "{0} を変換した後で中断しました"},
    {Text::ThreadFailed,
     "cannot start a thread for the conversions: {1}; {0} and the INPUTs after it were not "
     "converted",
     "変換用のスレッドを開始できません: {1}。{0} とそれ以降のINPUTは変換していません"},
};
// Fails the build when a key has no row or a row has no key; together with the order check, every
// key below kTextCount indexes its own row.
static_assert(std::size(kEntries) == kTextCount, "every key has one entry");

// Runs at compile time for the static_assert below: row i must carry the key whose value is i. If
// two rows were swapped, the first of them would fail the comparison and the build would stop,
// instead of TextOf returning the other key's text.
constexpr bool EntriesInKeyOrder() {
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        // The key values must therefore run 0, 1, 2 and onward without gaps in the order of the
        // rows; an enumerator given a value out of sequence fails here too.
        if (static_cast<std::size_t>(kEntries[i].key) != i) return false;
    }
    return true;
}
// With the count check above, this lets TextOf find a row by the key's value with no search.
static_assert(EntriesInKeyOrder(), "the entries follow the order of the keys");

}  // namespace

// Returns a view of the key's row: the key's value is the row index, which the two checks keep
// right for every enumerator, so the key must be one of them. Language::Japanese picks the
// Japanese text and any other language the English one. The view points into static storage and
// may be kept for the whole run.
std::string_view TextOf(Language language, Text key) {
    const Entry& entry = kEntries[static_cast<std::size_t>(key)];
    return language == Language::Japanese ? entry.japanese : entry.english;
}

// Builds the message for the key in the given language. It puts arguments[N] in place of {N} and
// picks the count word of a {N|one|other} form; any other brace is copied as it stands. Digits run
// 0 to 9 only, so "{10}" is no placeholder: the '{' and then "10}" are copied. A placeholder whose
// argument was not given expands to nothing. Example: FieldSeparatorIsDecimal with {";"} in
// English gives "--field-separator and --decimal-separator cannot both be ;".
std::string Format(Language language, Text key, std::initializer_list<std::string_view> arguments) {
    const std::string_view text = TextOf(language, key);
    std::string result;
    // Room for the text plus 64 bytes of arguments; longer arguments only make the string grow.
    result.reserve(text.size() + 64);
    // Maps a placeholder digit to its argument: '3' gives index 3. An index past the end of the
    // list gives an empty view, not a read beyond it.
    const auto argument = [&](char digit) {
        const auto index = static_cast<std::size_t>(digit - '0');
        return index < arguments.size() ? arguments.begin()[index] : std::string_view();
    };
    // Walks the text once, byte by byte. Each branch leaves i on the last byte it used, and the
    // loop's ++i moves past it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A placeholder needs '{', a digit and one more byte inside the text. For a "{0}" that
        // ends the text, i + 2 is the last index and still passes; a "{5" at the very end does
        // not, and is copied.
        const bool placeholder =
            text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
        // {N}: the three bytes are replaced by argument N, and i += 2 leaves i on the '}'.
        if (placeholder && text[i + 2] == '}') {
            result += argument(text[i + 1]);
            i += 2;
        } else if (const std::size_t close = text.find('}', i);
                   placeholder && text[i + 2] == '|' && close != std::string_view::npos) {
            // {N|one|other}: the word for a count, as English needs it.
            const std::string_view forms = text.substr(i + 3, close - (i + 3));
            // The first '|' splits singular from plural. In "{1|circle, arc or ellipse|circles,
            // arcs and ellipses}", forms is "circle, arc or ellipse|circles, arcs and ellipses"
            // and the singular is "circle, arc or ellipse". The form ends at the first '}' after
            // i, so neither word may contain a '}'.
            const std::size_t bar = forms.find('|');
            // Singular only when the argument's text is exactly "1". With {"a.dxf", "3"},
            // WarningLinesSkipped gives "warning: a.dxf: 3 lines (LINE) not converted; --lines
            // converts them", and with "1" it gives "1 line" and "converts it". "0", "21" or a
            // missing argument take the plural. A form with no '|', such as {1|word}, gives "word"
            // for 1 and nothing otherwise.
            result += argument(text[i + 1]) == "1"
                          ? forms.substr(0, bar)
                          : forms.substr(bar == forms.npos ? forms.size() : bar + 1);
            // Jumps to the closing '}', so the loop goes on after the whole form; the form writes
            // only the chosen word, never the count itself.
            i = close;
        } else {
            // A lone brace, a '{' with no digit after it, or a '{N|' with no '}' later in the text
            // is kept as text rather than rejected.
            result += text[i];
        }
    }
    return result;
}

}  // namespace vernolak::cli
