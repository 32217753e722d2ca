// vernolak-gen-drawing: writes a large, realistic R12-style ASCII DXF drawing
// (a survey / site plan: contour lines, 3D breaklines, building and parcel
// outlines, road edges with arcs, among LINE, CIRCLE, ARC, TEXT and INSERT
// entities) for the benchmark. Optionally writes the CSV file that converting
// the drawing must give, so the benchmark can check the converter's output.
//
// The bytes depend only on the seed and the size: every value comes from our
// own PRNG and integer arithmetic, and every number is formatted by our own
// code, so no library, locale or platform can change them.
//
// Usage: vernolak-gen-drawing [--seed=N] [--csv=PATH] [--lwpolyline] SIZE OUTPUT.dxf
//   SIZE is a byte count, optionally followed by k, M or G (powers of 1000).
//   --lwpolyline writes the 2D polylines as LWPOLYLINE entities, as DXF R2000
//   and later do; the CSV file is then the one that vernolak-convert
//   --lwpolyline gives.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// ---------------------------------------------------------------------------
// Pseudo-random numbers: xoshiro256** seeded through splitmix64.

class Rng {
  public:
    // Each state word is one splitmix64 step: the running seed advances by a fixed increment and
    // is then mixed by two multiply-xor rounds, so nearby seeds such as 1 and 2 still start from
    // very different states.
    explicit Rng(std::uint64_t seed) {
        for (auto& word : state_) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    // The returned value scrambles the second state word as it is before the update; the xor and
    // shift steps must run in this order because each one reads words changed by the steps before
    // it. Every call advances the whole generator, so adding, removing or reordering any draw in
    // the writer changes every byte written after it for the same seed.
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

    // A value in [0, n); n > 0. The tiny modulo bias does not matter here.
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }

    // A value in [lo, hi].
    std::int64_t Range(std::int64_t lo, std::int64_t hi) {
        // The range holds hi - lo + 1 values and needs lo <= hi. For example, Range(-3, 3) draws
        // Below(7), which gives 0..6, and adds -3.
        return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
    }

    // True for percent of the 100 possible draws: Chance(30) succeeds on draws 0..29, Chance(0)
    // never succeeds and Chance(100) always does.
    bool Chance(unsigned percent) { return Below(100) < percent; }

  private:
    // k must be in 1..63 so that neither shift is by 64; the callers use 7 and 45.
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> state_{};
};

// ---------------------------------------------------------------------------
// Numbers. Coordinates are integers in units of 1e-8 drawing units (metres);
// with site coordinates below 10^7 that is at most 15 significant digits, so
// the CSV's 15-digit form of every value is exact.

constexpr int kFractionDigits = 8;
// One metre is 100000000 units, so kMillimetre is 100000 and kCentimetre is 1000000. Values
// snapped to those grids end in five or six zero decimals, which both number formatters drop.
constexpr std::int64_t kUnit = 100000000;  // 1.0 in coordinate units
constexpr std::int64_t kMillimetre = kUnit / 1000;
constexpr std::int64_t kCentimetre = kUnit / 100;

// Decimal digits of |v|, most significant first, no leading zeros ("0" for 0).
std::string AbsDigits(std::int64_t v) {
    // The negation is done in unsigned arithmetic, so even the most negative int64 yields its
    // magnitude without overflow.
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // A 64-bit magnitude has at most 20 decimal digits; they are collected least significant first
    // and then copied out in reverse.
    char tmp[24];
    int n = 0;
    // A do-while loop is used so that zero still produces the single digit "0".
    do {
        tmp[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    while (n > 0) out.push_back(tmp[--n]);
    return out;
}

// The value v * 10^-decimals as a CAD program writes it: fixed notation,
// trailing zeros dropped but at least one fraction digit ("0.0", "412.5").
void AppendDxfNumber(std::string& out, std::int64_t v, int decimals = kFractionDigits) {
    // The sign is written first and the digits of |v| are split at `decimals` places from the
    // right. Traces with decimals 8: 41250000000 gives "41250000000", split as "412" | "50000000",
    // trimmed to "412.5"; 0 gives "0.0"; -5 gives "-0.00000005".
    if (v < 0) out.push_back('-');
    std::string digits = AbsDigits(v);
    // Left-padding to decimals + 1 digits guarantees at least one integer digit; for example, 5
    // becomes "000000005", which reads as 0.00000005.
    if (static_cast<int>(digits.size()) <= decimals) {
        digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
    }
    const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    std::size_t end = digits.size();
    while (end > intLen + 1 && digits[end - 1] == '0') --end;
    out.append(digits, 0, intLen);
    out.push_back('.');
    out.append(digits, intLen, end - intLen);
}

// The value v * 10^-8 in the CSV's general form: 15 significant digits,
// trailing zeros and a bare point dropped, exponent form (E-5, E15) when the
// decimal exponent is below -4 or at least 15.
void AppendCsvNumber(std::string& out, std::int64_t v) {
    // Without this case zero would reach the exponent branch, since its single digit gives an
    // exponent of -8, and would print as "0E-8".
    if (v == 0) {
        out.push_back('0');
        return;
    }
    if (v < 0) out.push_back('-');
    std::string digits = AbsDigits(v);  // at most 15 digits for our values
    // The exponent is the power of ten of the leading digit: 412500000 (4.125) has 9 digits, so
    // its exponent is 9 - 1 - 8 = 0.
    const int exponent = static_cast<int>(digits.size()) - 1 - kFractionDigits;
    std::size_t end = digits.size();
    while (end > 1 && digits[end - 1] == '0') --end;
    digits.resize(end);
    // Exponent form is mantissa digits with a point after the first one, then E and a signed
    // integer. For example, 500 (0.000005) has exponent 3 - 1 - 8 = -6, so it prints "5E-6".
    if (exponent < -4 || exponent >= 15) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out += std::to_string(exponent);  // integer text: no locale involved
        return;
    }
    // Small values with exponent -1..-4 get leading zeros: 50000 has exponent -4, so it prints
    // "0." + "000" + "5" = "0.0005".
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return;
    }
    const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
    // When every significant digit lies in the integer part, zeros are appended and no point is
    // written. For example, 248000000000000 trims to "248" with exponent 6, so intLen is 7 and the
    // output is "2480000".
    if (digits.size() <= intLen) {
        out += digits;
        out.append(intLen - digits.size(), '0');
        return;
    }
    out.append(digits, 0, intLen);
    out.push_back('.');
    out.append(digits, intLen, std::string::npos);
}

// Writes uppercase hex without leading zeros, the form used for entity handles: 0x20 gives "20"
// and 0x1F4 gives "1F4".
void AppendHex(std::string& out, std::uint64_t v) {
    char tmp[20];
    int n = 0;
    do {
        tmp[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v != 0);
    while (n > 0) out.push_back(tmp[--n]);
}

// ---------------------------------------------------------------------------
// Output files, written through large buffers.

class OutFile {
  public:
    // Binary mode keeps every "\r\n" exactly as written on all platforms. A failure to open
    // reports the path and ends the program with status 1.
    explicit OutFile(const char* path) : path_(path), file_(std::fopen(path, "wb")) {
        if (file_ == nullptr) Fail("cannot create");
        // The reserve covers the flush threshold plus headroom for the entity appended after
        // MaybeFlush last found the buffer below the threshold.
        buffer_.reserve(kFlushAt + 4096);
    }
    ~OutFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    std::string& Buffer() { return buffer_; }
    // Counts all bytes produced so far, both written and still buffered. The writer's size loop
    // and its per-kind byte counts depend on this total, not on the buffer length.
    std::uint64_t Size() const { return flushed_ + buffer_.size(); }

    // Called between entities, so output reaches the file in chunks of at least 1 MiB, apart from
    // the final flush in Close.
    void MaybeFlush() {
        if (buffer_.size() >= kFlushAt) Flush();
    }
    // file_ is cleared on both the success and failure paths, so the destructor never closes the
    // stream a second time.
    void Close() {
        Flush();
        if (std::fclose(file_) != 0) {
            file_ = nullptr;
            Fail("cannot close");
        }
        file_ = nullptr;
    }

  private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    // An empty buffer skips fwrite, and a short write is fatal; flushed_ grows only by bytes
    // fwrite accepted in full.
    void Flush() {
        if (!buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            Fail("cannot write");
        }
        flushed_ += buffer_.size();
        buffer_.clear();
    }
    // The message includes the action, the path and strerror(errno) from the failing call, and the
    // program exits with status 1.
    [[noreturn]] void Fail(const char* what) {
        std::fprintf(stderr, "vernolak-gen-drawing: %s %s: %s\n", what, path_,
                     std::strerror(errno));
        std::exit(1);
    }

    const char* path_;
    std::FILE* file_;
    std::string buffer_;
    std::uint64_t flushed_ = 0;
};

// ---------------------------------------------------------------------------
// The drawing.

struct Point {
    // Integer coordinates in 1e-8 m units hold every generated position exactly, so no rounding
    // happens before formatting.
    std::int64_t x, y, z;
};

// The site: a 40 km x 30 km block of a projected national grid, in metres.
constexpr std::int64_t kSiteMinX = 2480000 * kUnit, kSiteMaxX = 2520000 * kUnit;
// Every entity position is drawn inside these bounds, and the header's extents and limits are
// written from them.
constexpr std::int64_t kSiteMinY = 1100000 * kUnit, kSiteMaxY = 1130000 * kUnit;

// Directions with integer lengths (Pythagorean triples: a^2 + b^2 = c^2), so
// rotated outlines need no trigonometry.
constexpr std::array<std::array<std::int64_t, 3>, 8> kDirections{{{1, 0, 1},
                                                                  {4, 3, 5},
                                                                  {12, 5, 13},
                                                                  {15, 8, 17},
                                                                  {24, 7, 25},
                                                                  {21, 20, 29},
                                                                  {35, 12, 37},
                                                                  {40, 9, 41}}};

// Street names for the third kind of TEXT label, each followed by a house number from 1 to 120.
constexpr std::array<std::string_view, 12> kStreetNames{
    "Bahnhofstrasse", "Dorfstrasse",   "Hauptstrasse", "Kirchweg",  "Muehleweg", "Seestrasse",
    "Schulstrasse",   "Industriering", "Lindenallee",  "Gartenweg", "Rebhalde",  "Waldstrasse"};

// Kind values index kindBytes_, kindCount_ and kKindNames. kContour through kRoad are the polyline
// kinds that PrintStats sums as a contiguous range, and kKindCount is only the array size;
// PickKind never returns it.
enum Kind {
    kContour,
    kBreakline,
    kBuilding,
    kParcel,
    kRoad,
    kLine,
    kCircle,
    kArc,
    kText,
    kInsert,
    kKindCount
};
// These names must stay in the same order as the Kind values they label.
constexpr std::array<const char*, kKindCount> kKindNames{"contour polylines",
                                                         "3D breaklines",
                                                         "building outlines",
                                                         "parcel outlines",
                                                         "road edges",
                                                         "LINE",
                                                         "CIRCLE",
                                                         "ARC",
                                                         "TEXT",
                                                         "INSERT"};

// Writes the HEADER, TABLES, BLOCKS and ENTITIES sections in that order into the DXF buffer. Every
// polyline vertex in ENTITIES also appends its row to the CSV buffer when csv_ is non-null, and
// counters collect the figures that PrintStats reports.
class DrawingWriter {
  public:
    DrawingWriter(OutFile& dxf, OutFile* csv, std::uint64_t seed, std::uint64_t targetSize,
                  bool lightweight)
        : dxf_(dxf), csv_(csv), rng_(seed), target_(targetSize), lightweight_(lightweight) {}

    void Write() {
        // The CSV header row goes into the buffer before any vertex rows.
        if (csv_ != nullptr) csv_->Buffer() += "\"X\",\"Y\",\"Z\"\r\n";
        WriteHeader();
        WriteTables();
        WriteBlocks();
        Section("ENTITIES");
        // The tail: ENDSEC and EOF.
        constexpr std::uint64_t kTail = 22;
        // Entities keep coming until the current size plus the tail reaches the target, so the
        // last entity can carry the file past the target. A target smaller than the fixed sections
        // still yields the header, tables and blocks, and an empty ENTITIES section.
        while (dxf_.Size() + kTail < target_) {
            const std::uint64_t before = dxf_.Size();
            const Kind kind = PickKind();
            WriteEntity(kind);
            // Byte counts come from the difference in Size, which includes flushed bytes, so a
            // flush in the middle of the loop does not distort them.
            kindBytes_[kind] += dxf_.Size() - before;
            ++kindCount_[kind];
            // Flushes are only checked between whole entities, never within one.
            dxf_.MaybeFlush();
            if (csv_ != nullptr) csv_->MaybeFlush();
        }
        Group(0, "ENDSEC");
        Group(0, "EOF");
    }

    // The CSV row count matches what PolylineEnd writes: one row per vertex, one repeated first
    // row per closed polyline, and one empty separator row per polyline.
    void PrintStats() const {
        std::uint64_t polylineBytes = 0;
        for (int k = kContour; k <= kRoad; ++k) polylineBytes += kindBytes_[k];
        std::fprintf(stderr,
                     "drawing: %llu bytes, %llu polylines (%llu closed), %llu vertices, "
                     "%llu CSV rows after the header; %.1f%% of the bytes in polylines\n",
                     static_cast<unsigned long long>(dxf_.Size()),
                     static_cast<unsigned long long>(polylines_),
                     static_cast<unsigned long long>(closedPolylines_),
                     static_cast<unsigned long long>(vertices_),
                     static_cast<unsigned long long>(vertices_ + closedPolylines_ + polylines_),
                     100.0 * static_cast<double>(polylineBytes) / static_cast<double>(dxf_.Size()));
        for (int k = 0; k < kKindCount; ++k) {
            std::fprintf(stderr, "  %-18s %9llu entities %12llu bytes\n", kKindNames[k],
                         static_cast<unsigned long long>(kindCount_[k]),
                         static_cast<unsigned long long>(kindBytes_[k]));
        }
    }

  private:
    // --- group pairs -------------------------------------------------------

    std::string& Out() { return dxf_.Buffer(); }

    // A group code line as AutoCAD writes it: right-aligned in three columns.
    void Code(int code) {
        // Codes are right-aligned in three columns: 5 becomes "  5", 70 becomes " 70" and 100
        // stays "100".
        std::string& out = Out();
        if (code < 10) {
            out += "  ";
        } else if (code < 100) {
            out.push_back(' ');
        }
        out += std::to_string(code);
        out += "\r\n";
    }
    void Group(int code, std::string_view value) {
        Code(code);
        Out() += value;
        Out() += "\r\n";
    }
    // Integer values right-aligned in six columns ("     1").
    void GroupInt(int code, std::int64_t value) {
        Code(code);
        const std::string text = std::to_string(value);
        // Pads values to six columns, so 1 becomes "     1". Text of six or more characters is
        // written without padding.
        if (text.size() < 6) Out().append(6 - text.size(), ' ');
        Out() += text;
        Out() += "\r\n";
    }
    void GroupNumber(int code, std::int64_t value, int decimals = kFractionDigits) {
        Code(code);
        AppendDxfNumber(Out(), value, decimals);
        Out() += "\r\n";
    }
    // Writes X, Y and Z under code, code + 10 and code + 20, for example 10/20/30 or 11/21/31.
    void GroupPoint(int code, const Point& p) {
        GroupNumber(code, p.x);
        GroupNumber(code + 10, p.y);
        GroupNumber(code + 20, p.z);
    }
    // Each call takes the next handle, so every entity, vertex, SEQEND and ENDBLK gets a distinct
    // hex handle in order of writing.
    void Handle() {
        Code(5);
        AppendHex(Out(), nextHandle_++);
        Out() += "\r\n";
    }
    void Section(std::string_view name) {
        Group(0, "SECTION");
        Group(2, name);
    }

    // --- header, tables, blocks ------------------------------------------

    void WriteHeader() {
        Section("HEADER");
        Group(9, "$ACADVER");
        // The version string follows the polyline form: LWPOLYLINE output declares the R2000
        // version, and classic output declares R12.
        Group(1, lightweight_ ? "AC1015" : "AC1009");
        Group(9, "$INSBASE");
        GroupPoint(10, {0, 0, 0});
        Group(9, "$EXTMIN");
        // The Z extents of 380 and 620 m enclose the 400 to 600 m range that RandomElevation and
        // the contour elevations use.
        GroupPoint(10, {kSiteMinX, kSiteMinY, 380 * kUnit});
        Group(9, "$EXTMAX");
        GroupPoint(10, {kSiteMaxX, kSiteMaxY, 620 * kUnit});
        Group(9, "$LIMMIN");
        GroupNumber(10, kSiteMinX);
        GroupNumber(20, kSiteMinY);
        Group(9, "$LIMMAX");
        GroupNumber(10, kSiteMaxX);
        GroupNumber(20, kSiteMaxY);
        const std::array<std::pair<const char*, int>, 6> flags{{{"$ORTHOMODE", 0},
                                                                {"$REGENMODE", 1},
                                                                {"$FILLMODE", 1},
                                                                {"$QTEXTMODE", 0},
                                                                {"$MIRRTEXT", 0},
                                                                {"$ATTMODE", 1}}};
        // Each mode variable is written as a $name group 9 followed by its value in group 70.
        for (const auto& [name, value] : flags) {
            Group(9, name);
            GroupInt(70, value);
        }
        Group(9, "$LTSCALE");
        GroupNumber(40, kUnit);
        Group(9, "$TEXTSIZE");
        GroupNumber(40, 25 * kUnit / 10);
        Group(9, "$TEXTSTYLE");
        Group(7, "STANDARD");
        Group(9, "$CLAYER");
        Group(8, "0");
        Group(9, "$CELTYPE");
        Group(6, "BYLAYER");
        Group(9, "$CECOLOR");
        GroupInt(62, 256);
        Group(9, "$LUNITS");
        GroupInt(70, 2);
        Group(9, "$LUPREC");
        GroupInt(70, 4);
        Group(9, "$AUNITS");
        GroupInt(70, 0);
        Group(9, "$HANDLING");
        GroupInt(70, 1);
        Group(9, "$HANDSEED");
        Code(5);
        AppendHex(Out(), target_ / 16 + 0x10000);  // above every handle of the drawing
        Out() += "\r\n";
        Group(0, "ENDSEC");
    }

    // Writes the VPORT, LTYPE, LAYER, STYLE, VIEW, UCS and APPID tables in that order. Each
    // table's group 70 count equals the number of entries written after it.
    void WriteTables() {
        Section("TABLES");

        Group(0, "TABLE");
        Group(2, "VPORT");
        GroupInt(70, 1);
        Group(0, "VPORT");
        Group(2, "*ACTIVE");
        GroupInt(70, 0);
        GroupNumber(10, 0);
        GroupNumber(20, 0);
        GroupNumber(11, kUnit);
        GroupNumber(21, kUnit);
        GroupNumber(12, (kSiteMinX + kSiteMaxX) / 2);
        GroupNumber(22, (kSiteMinY + kSiteMaxY) / 2);
        GroupNumber(40, 31250 * kUnit);
        GroupNumber(41, 157142857);
        GroupNumber(42, 50 * kUnit);
        GroupInt(71, 0);
        GroupInt(72, 1000);
        Group(0, "ENDTAB");

        Group(0, "TABLE");
        Group(2, "LTYPE");
        GroupInt(70, 3);
        Group(0, "LTYPE");
        Group(2, "CONTINUOUS");
        GroupInt(70, 0);
        Group(3, "Solid line");
        // DASHED and CENTER list their dash lengths in group 49, positive for a dash and negative
        // for a gap, and their count in group 73.
        GroupInt(72, 65);
        GroupInt(73, 0);
        GroupNumber(40, 0);
        Group(0, "LTYPE");
        Group(2, "DASHED");
        GroupInt(70, 0);
        Group(3, "__ __ __ __ __ __ __ __ __ __ __ __ __ _");
        GroupInt(72, 65);
        GroupInt(73, 2);
        GroupNumber(40, 75 * kUnit / 100);
        GroupNumber(49, 5 * kUnit / 10);
        GroupNumber(49, -25 * kUnit / 100);
        Group(0, "LTYPE");
        Group(2, "CENTER");
        GroupInt(70, 0);
        Group(3, "____ _ ____ _ ____ _ ____ _ ____ _ ____");
        GroupInt(72, 65);
        GroupInt(73, 4);
        GroupNumber(40, 2 * kUnit);
        GroupNumber(49, 125 * kUnit / 100);
        GroupNumber(49, -25 * kUnit / 100);
        GroupNumber(49, 25 * kUnit / 100);
        GroupNumber(49, -25 * kUnit / 100);
        Group(0, "ENDTAB");

        Group(0, "TABLE");
        Group(2, "LAYER");
        // The count is taken from kLayers, so adding a layer keeps the table consistent. kLayers
        // is declared further down, which works because member function bodies see the whole
        // class.
        GroupInt(70, static_cast<std::int64_t>(kLayers.size()));
        for (const Layer& layer : kLayers) {
            Group(0, "LAYER");
            Group(2, layer.name);
            GroupInt(70, 0);
            GroupInt(62, layer.color);
            Group(6, layer.lineType);
        }
        Group(0, "ENDTAB");

        Group(0, "TABLE");
        Group(2, "STYLE");
        GroupInt(70, 1);
        Group(0, "STYLE");
        Group(2, "STANDARD");
        GroupInt(70, 0);
        GroupNumber(40, 0);
        GroupNumber(41, kUnit);
        GroupNumber(50, 0);
        GroupInt(71, 0);
        GroupNumber(42, 25 * kUnit / 10);
        Group(3, "txt");
        Group(4, "");
        Group(0, "ENDTAB");

        // VIEW and UCS are written as empty tables with a count of 0.
        for (const char* table : {"VIEW", "UCS"}) {
            Group(0, "TABLE");
            Group(2, table);
            GroupInt(70, 0);
            Group(0, "ENDTAB");
        }
        Group(0, "TABLE");
        Group(2, "APPID");
        GroupInt(70, 1);
        Group(0, "APPID");
        Group(2, "ACAD");
        GroupInt(70, 0);
        Group(0, "ENDTAB");

        Group(0, "ENDSEC");
    }

    // Every block is based at the origin, and its name is written under both group 2 and group 3.
    void BlockStart(std::string_view name, int flags) {
        Group(0, "BLOCK");
        Group(8, "0");
        Group(2, name);
        GroupInt(70, flags);
        GroupPoint(10, {0, 0, 0});
        Group(3, name);
        Group(1, "");
    }
    // ENDBLK takes its own handle, like the entities inside the block.
    void BlockEnd() {
        Group(0, "ENDBLK");
        Handle();
        Group(8, "0");
    }

    // Blocks hold polylines too; they come before ENTITIES and give no rows.
    void WriteBlocks() {
        // The model space and paper space blocks are written empty.
        Section("BLOCKS");
        BlockStart("$MODEL_SPACE", 0);
        BlockEnd();
        BlockStart("$PAPER_SPACE", 0);
        BlockEnd();

        // TREE is a 1.5 m circle with two 2 m lines crossing at its centre, one along X and one
        // along Y.
        BlockStart("TREE", 0);
        Group(0, "CIRCLE");
        Handle();
        Group(8, "0");
        GroupPoint(10, {0, 0, 0});
        GroupNumber(40, 15 * kUnit / 10);
        for (int i = 0; i < 2; ++i) {
            Group(0, "LINE");
            Handle();
            Group(8, "0");
            // i = 0 gives the X line from (-1, 0) to (1, 0); i = 1 gives the Y line from (0, -1)
            // to (0, 1).
            GroupPoint(10, {i == 0 ? -kUnit : 0, i == 0 ? 0 : -kUnit, 0});
            GroupPoint(11, {i == 0 ? kUnit : 0, i == 0 ? 0 : kUnit, 0});
        }
        BlockEnd();

        // MANHOLE is a 0.5 m circle inside a closed 1 m square.
        BlockStart("MANHOLE", 0);
        Group(0, "CIRCLE");
        Handle();
        Group(8, "0");
        GroupPoint(10, {0, 0, 0});
        GroupNumber(40, 5 * kUnit / 10);
        PolylineInBlock({{{-kUnit / 2, -kUnit / 2, 0},
                          {kUnit / 2, -kUnit / 2, 0},
                          {kUnit / 2, kUnit / 2, 0},
                          {-kUnit / 2, kUnit / 2, 0}}});
        BlockEnd();

        // NORTH_ARROW is a closed four-point arrow outline with an "N" label above its tip.
        BlockStart("NORTH_ARROW", 0);
        PolylineInBlock({{{0, 5 * kUnit, 0},
                          {2 * kUnit, -3 * kUnit, 0},
                          {0, -kUnit, 0},
                          {-2 * kUnit, -3 * kUnit, 0}}});
        Group(0, "TEXT");
        Handle();
        Group(8, "0");
        GroupPoint(10, {-kUnit, 6 * kUnit, 0});
        GroupNumber(40, 2 * kUnit);
        Group(1, "N");
        BlockEnd();

        Group(0, "ENDSEC");
    }

    // Always writes a classic closed POLYLINE, even with --lwpolyline. It bypasses PolylineStart
    // and Vertex, so block geometry adds no CSV rows and does not change the polyline or vertex
    // counts.
    void PolylineInBlock(const std::array<Point, 4>& corners) {
        Group(0, "POLYLINE");
        Handle();
        Group(8, "0");
        GroupInt(66, 1);
        GroupPoint(10, {0, 0, 0});
        GroupInt(70, 1);
        for (const Point& p : corners) {
            Group(0, "VERTEX");
            Handle();
            Group(8, "0");
            GroupPoint(10, p);
        }
        Group(0, "SEQEND");
        Handle();
        Group(8, "0");
    }

    // --- entities ----------------------------------------------------------

    struct Layer {
        // Written in the LAYER table as name (2), colour number (62) and line type (6); the line
        // type must be one of the LTYPE entries.
        const char* name;
        int color;
        const char* lineType;
    };
    static constexpr std::array<Layer, 12> kLayers{{{"0", 7, "CONTINUOUS"},
                                                    {"CONTOUR_MAJOR", 32, "CONTINUOUS"},
                                                    {"CONTOUR_MINOR", 34, "CONTINUOUS"},
                                                    {"BREAKLINE", 1, "DASHED"},
                                                    {"BUILDING", 5, "CONTINUOUS"},
                                                    {"PARCEL", 3, "CONTINUOUS"},
                                                    {"ROAD_EDGE", 8, "CONTINUOUS"},
                                                    {"ROAD_AXIS", 1, "CENTER"},
                                                    {"UTILITY", 6, "CONTINUOUS"},
                                                    {"VEGETATION", 94, "CONTINUOUS"},
                                                    {"ANNOTATION", 7, "CONTINUOUS"},
                                                    {"SURVEY_POINTS", 2, "CONTINUOUS"}}};

    // By count most entities are small ones; by bytes most are polylines.
    Kind PickKind() {
        const std::uint64_t r = rng_.Below(100);
        if (r < 3) return kContour;
        if (r < 5) return kBreakline;
        if (r < 11) return kBuilding;
        if (r < 14) return kParcel;
        if (r < 15) return kRoad;
        if (r < 45) return kLine;
        if (r < 57) return kCircle;
        if (r < 67) return kArc;
        if (r < 87) return kText;
        return kInsert;
    }

    // Maps each kind to its writer. The kKindCount case only completes the switch, since PickKind
    // never returns it.
    void WriteEntity(Kind kind) {
        switch (kind) {
            case kContour:
                return Contour();
            case kBreakline:
                return Breakline();
            case kBuilding:
                return Building();
            case kParcel:
                return Parcel();
            case kRoad:
                return Road();
            case kLine:
                return Line();
            case kCircle:
                return Circle();
            case kArc:
                return Arc();
            case kText:
                return Text();
            case kInsert:
                return Insert();
            case kKindCount:
                break;
        }
    }

    // Points stay at least 1000 m from every site edge. Division then multiplication snaps them
    // toward zero onto the grid, which for these positive coordinates means downward; with
    // kMillimetre the last five digits become zero. Z is always 0.
    Point RandomSitePoint(std::int64_t grid) {
        const std::int64_t x = rng_.Range(kSiteMinX + 1000 * kUnit, kSiteMaxX - 1000 * kUnit);
        const std::int64_t y = rng_.Range(kSiteMinY + 1000 * kUnit, kSiteMaxY - 1000 * kUnit);
        return {x / grid * grid, y / grid * grid, 0};
    }
    std::int64_t RandomElevation(std::int64_t grid) {
        // Gives a height from 400 to 600 m, snapped down to the grid.
        return rng_.Range(400 * kUnit, 600 * kUnit) / grid * grid;
    }

    // In 3% of entities an explicit colour from 1 to 254 replaces the layer colour.
    void EntityStart(const char* type, const char* layer) {
        Group(0, type);
        Handle();
        Group(8, layer);
        if (rng_.Chance(3)) GroupInt(62, rng_.Range(1, 254));
    }

    // Entity groups of a polyline's start; vertexFlags go on every vertex.
    struct PolylineStyle {
        // Styles are built by aggregate initialisation in field order: layer, elevation, flags,
        // vertexFlags, width. For example, {"BREAKLINE", 0, 8, 32} sets flags to 8 and vertexFlags
        // to 32.
        const char* layer;
        std::int64_t elevation = 0;
        int flags = 0;  // group 70: 1 closed, 8 3D polyline
        // Written as group 70 on every classic VERTEX when nonzero; breaklines use 32 here.
        int vertexFlags = 0;
        std::int64_t width = -1;  // default start and end width (40/41), -1 for none
    };

    // count and elevation are needed up front by a lightweight polyline only.
    void PolylineStart(const PolylineStyle& style, int count, std::int64_t elevation) {
        // The counters are updated here, so the stats count every polyline in either output form.
        ++polylines_;
        if ((style.flags & 1) != 0) ++closedPolylines_;
        // Resetting firstVertex_ makes the next Vertex call record the row that a closed polyline
        // repeats at its end.
        firstVertex_ = true;
        // Polylines with flag 8 (3D) stay classic POLYLINE entities even with --lwpolyline,
        // because the lightweight form stores only X and Y per vertex.
        writingLightweight_ = lightweight_ && (style.flags & 8) == 0;
        if (writingLightweight_) {
            // With the subclass markers that R2000 readers expect.
            Group(0, "LWPOLYLINE");
            Handle();
            Group(100, "AcDbEntity");
            Group(8, style.layer);
            if (rng_.Chance(3)) GroupInt(62, rng_.Range(1, 254));
            Group(100, "AcDbPolyline");
            // Group 90 must equal the number of Vertex calls that follow; every caller passes the
            // same count it then loops over.
            GroupInt(90, count);
            GroupInt(70, style.flags);
            if (style.width >= 0) GroupNumber(43, style.width);
            // Lightweight vertices carry no Z, so a nonzero elevation goes once into group 38.
            // Contours and raised buildings pass the same value that every vertex has as its Z.
            if (elevation != 0) GroupNumber(38, elevation);
            return;
        }
        EntityStart("POLYLINE", style.layer);
        GroupInt(66, 1);
        // The classic header point has X and Y of 0, with the style's elevation as its Z.
        GroupPoint(10, {0, 0, style.elevation});
        if (style.flags != 0) GroupInt(70, style.flags);
        if (style.width >= 0) {
            GroupNumber(40, style.width);
            GroupNumber(41, style.width);
        }
    }
    // Writes the vertex in whichever form PolylineStart chose, and adds its CSV row from p.x, p.y
    // and p.z, including Z even when the lightweight form does not write it.
    void Vertex(const PolylineStyle& style, const Point& p, std::int64_t bulge = 0) {
        if (writingLightweight_) {
            GroupNumber(10, p.x);
            GroupNumber(20, p.y);
            if (bulge != 0) GroupNumber(42, bulge);
        } else {
            Group(0, "VERTEX");
            Handle();
            Group(8, style.layer);
            GroupPoint(10, p);
            if (bulge != 0) GroupNumber(42, bulge);
            if (style.vertexFlags != 0) GroupInt(70, style.vertexFlags);
        }
        ++vertices_;
        if (csv_ != nullptr) {
            // The row is built separately so the first one can be kept in firstRow_. For example,
            // x = 248000050000000 is written as "2480000.5".
            std::string row;
            AppendCsvNumber(row, p.x);
            row.push_back(',');
            AppendCsvNumber(row, p.y);
            row.push_back(',');
            AppendCsvNumber(row, p.z);
            row += "\r\n";
            csv_->Buffer() += row;
            if (firstVertex_) firstRow_ = row;
        }
        firstVertex_ = false;
    }
    void PolylineEnd(const PolylineStyle& style) {
        if (!writingLightweight_) {
            Group(0, "SEQEND");
            Handle();
            Group(8, style.layer);
        }
        if (csv_ != nullptr) {
            // A closed polyline repeats its first row, then every polyline ends with a separator
            // row of three empty quoted fields.
            if ((style.flags & 1) != 0) csv_->Buffer() += firstRow_;
            csv_->Buffer() += "\"\",\"\",\"\"\r\n";
        }
    }

    // A smooth wandering line: position steps with a slowly turning velocity,
    // all in whole units of `grid`.
    template <typename EachPoint>
    void Wander(Point start, int count, std::int64_t grid, std::int64_t maxStep, EachPoint each) {
        // The first velocity is random in ±maxStep on each axis. Each later step nudges it by up
        // to a quarter of maxStep and clamps it back to ±maxStep.
        std::int64_t vx = rng_.Range(-maxStep, maxStep);
        std::int64_t vy = rng_.Range(-maxStep, maxStep);
        Point p = start;
        for (int i = 0; i < count; ++i) {
            // each is called before the step, so the first point handed out is start itself and
            // exactly count points are produced.
            each(p);
            vx += rng_.Range(-maxStep / 4, maxStep / 4);
            vy += rng_.Range(-maxStep / 4, maxStep / 4);
            if (vx > maxStep) vx = maxStep;
            if (vx < -maxStep) vx = -maxStep;
            if (vy > maxStep) vy = maxStep;
            if (vy < -maxStep) vy = -maxStep;
            // Keep inside the site by turning back near its edges.
            if (p.x < kSiteMinX + 200 * kUnit) vx = maxStep / 2;
            if (p.x > kSiteMaxX - 200 * kUnit) vx = -maxStep / 2;
            if (p.y < kSiteMinY + 200 * kUnit) vy = maxStep / 2;
            if (p.y > kSiteMaxY - 200 * kUnit) vy = -maxStep / 2;
            // The step, with jitter of up to maxStep / 16, is cut toward zero to a whole number of
            // grid cells. For example, on the 1 mm grid 123456789 (1.23456789 m) becomes
            // 123400000, so points that start on the grid stay on it.
            p.x += (vx + rng_.Range(-maxStep / 16, maxStep / 16)) / grid * grid;
            p.y += (vy + rng_.Range(-maxStep / 16, maxStep / 16)) / grid * grid;
        }
    }

    // Contour lines from a terrain model: long, open (a few close on a hill
    // top), constant elevation, coordinates with all eight decimals.
    void Contour() {
        // 20% of contours are major lines, at multiples of 5 m from 400 to 600 m; minor lines use
        // whole metres in the same range.
        const bool major = rng_.Chance(20);
        PolylineStyle style{major ? "CONTOUR_MAJOR" : "CONTOUR_MINOR",
                            (major ? rng_.Range(80, 120) * 5 : rng_.Range(400, 600)) * kUnit};
        // 10% of contours are closed rings with 12 to 120 vertices; open lines have 30 to 300.
        const bool ring = rng_.Chance(10);
        if (ring) style.flags = 1;
        const int count = static_cast<int>(ring ? rng_.Range(12, 120) : rng_.Range(30, 300));
        PolylineStart(style, count, style.elevation);
        // A grid of 1 unit leaves all eight decimals in use, and setting start.z gives every
        // vertex the contour's elevation.
        Point start = RandomSitePoint(1);
        start.z = style.elevation;
        Wander(start, count, 1, 6 * kUnit, [&](const Point& p) { Vertex(style, p); });
        PolylineEnd(style);
    }

    // Survey breaklines: 3D polylines (70 = 8, vertices 70 = 32), mm grid.
    void Breakline() {
        PolylineStyle style{"BREAKLINE", 0, 8, 32};
        // 15% of breaklines also get the closed bit: 9 is 8 | 1.
        if (rng_.Chance(15)) style.flags = 9;
        const int count = static_cast<int>(rng_.Range(5, 250));
        PolylineStart(style, count, 0);
        Point start = RandomSitePoint(kMillimetre);
        std::int64_t z = RandomElevation(kMillimetre);
        // The lambda takes p by value so it can set Z without affecting the position Wander
        // carries. Z takes a random walk of up to ±0.3 m per vertex from a random starting height.
        Wander(start, count, kMillimetre, 12 * kUnit, [&](Point p) {
            z += rng_.Range(-300, 300) * kMillimetre;
            p.z = z;
            Vertex(style, p);
        });
        PolylineEnd(style);
    }

    // Building footprints: closed, right-angled, turned to a Pythagorean
    // direction, corners on a millimetre grid.
    void Building() {
        // Flags 1 marks the footprint closed; it stays 2D, so it can be written as LWPOLYLINE.
        PolylineStyle style{"BUILDING", 0, 1};
        const auto& d = kDirections[rng_.Below(kDirections.size())];
        const int quadrant = static_cast<int>(rng_.Below(4));
        std::int64_t ux = d[0], uy = d[1];
        // Each quadrant step turns the direction 90° counter-clockwise, (ux, uy) to (-uy, ux); for
        // example, (4, 3) becomes (-3, 4).
        for (int q = 0; q < quadrant; ++q) {
            const std::int64_t t = ux;
            ux = -uy;
            uy = t;
        }
        const std::int64_t c = d[2];
        // Walk a rectilinear outline in local (u, v) metres-in-mm steps.
        const std::int64_t w = rng_.Range(6000, 40000), h = rng_.Range(6000, 30000);
        // Corners are local coordinates in millimetres, from 6 to 40 m by 6 to 30 m. The array has
        // 12 slots, but at most 8 are used.
        std::array<std::array<std::int64_t, 2>, 12> local{};
        int n = 4;
        local[0] = {0, 0};
        local[1] = {w, 0};
        local[2] = {w, h};
        local[3] = {0, h};
        // Half of the footprints lose a notch of nx by ny at the far corner (w, h), giving six
        // corners. 40% of those also lose an mx by my notch at the origin corner, giving eight.
        // The ranges stay valid because w and h are at least 6000, so w / 2 >= 2000 and w / 3 >=
        // 1000.
        if (rng_.Chance(50)) {  // an L-shaped or notched footprint
            const std::int64_t nx = rng_.Range(2000, w / 2), ny = rng_.Range(2000, h / 2);
            local = {{{0, 0}, {w, 0}, {w, h - ny}, {w - nx, h - ny}, {w - nx, h}, {0, h}}};
            n = 6;
            if (rng_.Chance(40)) {
                const std::int64_t mx = rng_.Range(1000, w / 3), my = rng_.Range(1000, h / 3);
                local = {{{0, my},
                          {mx, my},
                          {mx, 0},
                          {w, 0},
                          {w, h - ny},
                          {w - nx, h - ny},
                          {w - nx, h},
                          {0, h}}};
                n = 8;
            }
        }
        const Point origin = RandomSitePoint(kMillimetre);
        // 70% of buildings lie at Z 0; the rest get one elevation on the centimetre grid, shared
        // by all their corners.
        const std::int64_t z = rng_.Chance(70) ? 0 : RandomElevation(kCentimetre);
        PolylineStart(style, n, z);
        for (int i = 0; i < n; ++i) {
            const std::int64_t u = local[static_cast<std::size_t>(i)][0];
            const std::int64_t v = local[static_cast<std::size_t>(i)][1];
            // Corners are rotated by the direction's integer vector and divided by its length c,
            // which truncates to whole millimetres. For example, with (4, 3, 5) and u = 10000, v =
            // 0, the offset is (8000, 6000) mm, which keeps the 10 m side length.
            Vertex(style, {origin.x + (u * ux - v * uy) / c * kMillimetre,
                           origin.y + (u * uy + v * ux) / c * kMillimetre, z});
        }
        PolylineEnd(style);
    }

    // Cadastral parcels: closed, irregular, centimetre grid, Z = 0.
    void Parcel() {
        PolylineStyle style{"PARCEL", 0, 1};
        const int count = static_cast<int>(rng_.Range(5, 40));
        PolylineStart(style, count, 0);
        const Point centre = RandomSitePoint(kCentimetre);
        // The radius is a whole number of metres from 15 to 90 m.
        const std::int64_t radius = rng_.Range(15, 90) * kUnit;
        // Go round the centre through the eight octants, corners jittered.
        for (int i = 0; i < count; ++i) {
            // The t value spreads the vertices evenly over eight half-sides of a square with
            // half-size radius. seg selects the half-side, and f is the position along it in
            // thousandths. With count 8, f is always 0, and the corners run counter-clockwise:
            // (r,0), (r,r), (0,r), (-r,r), (-r,0), (-r,-r), (0,-r), (r,-r).
            const std::int64_t t = i * 8 * 1000 / count;  // 0..8000 around the ring
            const std::int64_t seg = t / 1000, f = t % 1000;
            std::int64_t ox = 0, oy = 0;
            const std::int64_t a = radius * f / 1000, b = radius - a;
            switch (seg) {
                case 0:
                    ox = radius;
                    oy = a;
                    break;
                case 1:
                    ox = b;
                    oy = radius;
                    break;
                case 2:
                    ox = -a;
                    oy = radius;
                    break;
                case 3:
                    ox = -radius;
                    oy = b;
                    break;
                case 4:
                    ox = -radius;
                    oy = -a;
                    break;
                case 5:
                    ox = -b;
                    oy = -radius;
                    break;
                case 6:
                    ox = a;
                    oy = -radius;
                    break;
                default:
                    ox = radius;
                    oy = -b;
                    break;
            }
            // Each corner is jittered by up to a fifth of the radius on each axis.
            ox += rng_.Range(-radius / 5, radius / 5);
            oy += rng_.Range(-radius / 5, radius / 5);
            // Offsets are cut toward zero to whole centimetres; since the centre is on the
            // centimetre grid, every vertex is too.
            Vertex(style, {centre.x + ox / kCentimetre * kCentimetre,
                           centre.y + oy / kCentimetre * kCentimetre, 0});
        }
        PolylineEnd(style);
    }

    // Road edges: open 2D polylines with a default width and arcs (bulges).
    void Road() {
        // 30% of road edges get a default width of 0.15 m; the others write no width groups.
        PolylineStyle style{"ROAD_EDGE", 0, 0, 0, rng_.Chance(30) ? 15 * kUnit / 100 : -1};
        const int count = static_cast<int>(rng_.Range(10, 300));
        PolylineStart(style, count, 0);
        Wander(RandomSitePoint(kMillimetre), count, kMillimetre, 20 * kUnit, [&](const Point& p) {
            // A quarter of vertices get a bulge: a multiple of 0.0000001 within ±0.4. A draw of
            // exactly 0 writes no group 42.
            const std::int64_t bulge = rng_.Chance(25) ? rng_.Range(-4000000, 4000000) * 10 : 0;
            Vertex(style, p, bulge);
        });
        PolylineEnd(style);
    }

    void Line() {
        // The start uses all eight decimals, and the end lies within ±80 m of it on each axis.
        // Both ends have Z 0.
        EntityStart("LINE", rng_.Chance(50) ? "UTILITY" : "ROAD_AXIS");
        const Point a = RandomSitePoint(1);
        GroupPoint(10, a);
        GroupPoint(11, {a.x + rng_.Range(-80 * kUnit, 80 * kUnit),
                        a.y + rng_.Range(-80 * kUnit, 80 * kUnit), 0});
    }

    void Circle() {
        EntityStart("CIRCLE", rng_.Chance(50) ? "VEGETATION" : "SURVEY_POINTS");
        GroupPoint(10, RandomSitePoint(kMillimetre));
        // The radius runs from 5 mm to 8 m in whole millimetres.
        GroupNumber(40, rng_.Range(5, 8000) * kMillimetre);
    }

    void Arc() {
        EntityStart("ARC", rng_.Chance(50) ? "ROAD_AXIS" : "UTILITY");
        GroupPoint(10, RandomSitePoint(1));
        // The radius is any value from 2 to 400 m in 1e-8 m steps.
        GroupNumber(40, rng_.Range(2 * kUnit, 400 * kUnit));
        // Angles in degrees with up to ten decimals.
        GroupNumber(50, rng_.Range(0, 359999999999), 10);
        GroupNumber(51, rng_.Range(0, 359999999999), 10);
    }

    void Text() {
        EntityStart("TEXT", "ANNOTATION");
        const Point at = RandomSitePoint(kMillimetre);
        GroupPoint(10, at);
        // Text height is 2.5 m for 70% of labels and 1.5 m for the rest.
        const std::int64_t height = rng_.Chance(70) ? 25 * kUnit / 10 : 5 * kUnit / 10 * 3;
        GroupNumber(40, height);
        std::string text;
        // The label is a plain number from 1 to 9999, an elevation in DXF number form such as
        // "412.57", or a street name with a house number.
        switch (rng_.Below(3)) {
            case 0:
                text = std::to_string(rng_.Range(1, 9999));
                break;
            case 1:
                AppendDxfNumber(text, RandomElevation(kCentimetre));
                break;
            default:
                text = kStreetNames[rng_.Below(kStreetNames.size())];
                text += ' ';
                text += std::to_string(rng_.Range(1, 120));
                break;
        }
        Group(1, text);
        if (rng_.Chance(40)) GroupNumber(50, rng_.Range(1, 3599999) * 100, 10);
        if (rng_.Chance(30)) {
            // Alignment 72 = 1 needs a second alignment point in group 11; it is set to the
            // insertion point.
            GroupInt(72, 1);
            GroupPoint(11, at);
        }
    }

    void Insert() {
        // which = 0..6 (70%) inserts TREE on VEGETATION, 7..8 (20%) MANHOLE on UTILITY, and 9
        // (10%) NORTH_ARROW on UTILITY.
        const std::uint64_t which = rng_.Below(10);
        EntityStart("INSERT", which < 7 ? "VEGETATION" : "UTILITY");
        Group(2, which < 7 ? "TREE" : (which < 9 ? "MANHOLE" : "NORTH_ARROW"));
        GroupPoint(10, RandomSitePoint(kMillimetre));
        if (which < 7) {
            // Trees get the same X and Y scale, from 0.5 to 4.0 in steps of 0.1, and a Z scale of
            // 1.
            const std::int64_t scale = rng_.Range(5, 40) * kUnit / 10;
            GroupNumber(41, scale);
            GroupNumber(42, scale);
            GroupNumber(43, kUnit);
        }
        // 30% of inserts are rotated from 0 to 359.9 degrees in 0.1 degree steps.
        if (rng_.Chance(30)) GroupNumber(50, rng_.Range(0, 3599) * kUnit / 10);
    }

    OutFile& dxf_;
    OutFile* csv_;
    Rng rng_;
    std::uint64_t target_;
    // The first handle written is "20", and each Handle call takes the next value.
    std::uint64_t nextHandle_ = 0x20;
    bool firstVertex_ = false;
    // The CSV row of the current polyline's first vertex, replayed by PolylineEnd when the
    // polyline is closed; it is only set when a CSV file is written.
    std::string firstRow_;
    // Counted in PolylineStart and Vertex only, so block geometry is not included.
    std::uint64_t polylines_ = 0, closedPolylines_ = 0, vertices_ = 0;
    bool lightweight_ = false;         // 2D polylines as LWPOLYLINE entities
    bool writingLightweight_ = false;  // the polyline being written is one
    // Filled per kind by the loop in Write and reported by PrintStats.
    std::array<std::uint64_t, kKindCount> kindBytes_{}, kindCount_{};
};

// Accepts only ASCII digits; an empty string, a sign or a space makes it return false.
bool ParseUnsigned(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return true;
}

// Only k, K, M and G are suffixes, so "10m" fails on the letter, and "k" alone fails because
// nothing is left to parse once the suffix is removed.
bool ParseSize(std::string_view text, std::uint64_t& size) {
    std::uint64_t factor = 1;
    if (!text.empty()) {
        switch (text.back()) {
            case 'k':
            case 'K':
                factor = 1000;
                break;
            case 'M':
                factor = 1000000;
                break;
            case 'G':
                factor = 1000000000;
                break;
            default:
                break;
        }
        if (factor != 1) text.remove_suffix(1);
    }
    if (!ParseUnsigned(text, size)) return false;
    size *= factor;
    return true;
}

// Returns 2, which main passes on as the exit status for any bad argument.
int Usage() {
    std::fprintf(
        stderr,
        "usage: vernolak-gen-drawing [--seed=N] [--csv=PATH] [--lwpolyline] [--quiet] SIZE "
        "OUTPUT.dxf\n"
        "  SIZE: bytes, optionally with k, M or G (powers of 1000), e.g. 10M\n"
        "  --csv=PATH: also write the CSV file that converting the drawing gives\n"
        "  --lwpolyline: 2D polylines as LWPOLYLINE entities (convert with --lwpolyline)\n");
    return 2;
}

}  // namespace

// Parses the options, opens the DXF file and then the optional CSV file, writes the drawing, and
// closes both files before printing the stats to stderr.
int main(int argc, char** argv) {
    std::uint64_t seed = 20240611;
    const char* csvPath = nullptr;
    bool quiet = false;
    bool lightweight = false;
    const char* positional[2] = {nullptr, nullptr};
    int positionalCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // rfind with position 0 acts as a prefix test, so only arguments that begin with "--seed="
        // match.
        if (arg.rfind("--seed=", 0) == 0) {
            if (!ParseUnsigned(arg.substr(7), seed)) return Usage();
        } else if (arg.rfind("--csv=", 0) == 0) {
            // The path points into argv, which stays valid for the whole run.
            csvPath = argv[i] + 6;
        } else if (arg == "--lwpolyline") {
            lightweight = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (positionalCount < 2 && !arg.empty() && arg[0] != '-') {
            positional[positionalCount++] = argv[i];
        } else {
            return Usage();
        }
    }
    std::uint64_t size = 0;
    if (positionalCount != 2 || !ParseSize(positional[0], size)) return Usage();

    OutFile dxf(positional[1]);
    std::optional<OutFile> csv;
    // emplace builds the non-copyable OutFile in place, and a failure to create the file exits
    // from there.
    if (csvPath != nullptr) csv.emplace(csvPath);
    DrawingWriter writer(dxf, csv ? &*csv : nullptr, seed, size, lightweight);
    writer.Write();
    // Both files are closed before the stats are printed, so Size reports the final byte counts.
    dxf.Close();
    if (csv) csv->Close();
    if (!quiet) writer.PrintStats();
    return 0;
}
