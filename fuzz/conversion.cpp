// The whole conversion of arbitrary bytes, in both line modes and read as the
// drawing comes (block references, world coordinates, arcs, splines): no
// crash, leak or undefined behaviour (the sanitizers watch), every file
// closed again, a result of true (nothing fails on a plain file) or, as the
// drawing comes, a refusal for the row limit with no CSV left, and an
// output of the header row and rows of the four forms, each ended by CR LF.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/conversion_run.h"
#include "fuzz/number_grammar.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own for the drawing and its CSV file.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "vernolak-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(WorkFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

// The lowest free descriptor: a file left open by a run would raise it.
int LowestFreeDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void CheckRows(const std::string& csv) {
    constexpr std::string_view kHeader = "\"X\",\"Y\",\"Z\"\r\n";
    constexpr std::string_view kSeparator = "\"\",\"\",\"\"";
    Check(std::string_view(csv).starts_with(kHeader), "the output starts with the header row");
    for (std::size_t at = kHeader.size(); at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        Check(end != std::string::npos, "every row ends with CR LF");
        const std::string_view row(csv.data() + at, end - at);
        if (row != kSeparator) {
            const std::size_t first = row.find(',');
            const std::size_t second = row.find(',', first + 1);
            Check(first != std::string_view::npos && second != std::string_view::npos &&
                      row.find(',', second + 1) == std::string_view::npos,
                  "a vertex row has three fields");
            vernolak::fuzz::NumberText number;
            for (std::string_view field :
                 {row.substr(0, first), row.substr(first + 1, second - first - 1),
                  row.substr(second + 1)}) {
                Check(vernolak::fuzz::ParseNumberText(field, '.', number),
                      "a vertex row holds number texts");
            }
        }
        at = end + 2;
    }
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fields of a CSV row: quoted texts (a quote inside doubled) or bare
// numbers, separated by separator; -1 when the row is not so formed.
int FieldCount(std::string_view row, char separator) {
    int fields = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (quoted) {
            if (row[i] == '"') {
                if (i + 1 < row.size() && row[i + 1] == '"') {
                    ++i;
                } else {
                    quoted = false;
                    if (i + 1 < row.size() && row[i + 1] != separator) return -1;
                }
            }
        } else if (row[i] == '"') {
            quoted = true;
        } else if (row[i] == separator) {
            ++fields;
        }
    }
    return quoted ? -1 : fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = WorkFolder();
    const std::string drawing = (folder / "in.dxf").string();
    {
        std::ofstream out(drawing, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int descriptors = LowestFreeDescriptor();
    for (const vernolak::LineEnds lineEnds :
         {vernolak::LineEnds::Legacy, vernolak::LineEnds::Any}) {
        vernolak::ConversionOptions options;
        options.lineEnds = lineEnds;
        const vernolak::ConversionReport report =
            vernolak::ConvertDxfToCsvWithReport(drawing, (folder / "out").string(), options);
        Check(report.succeeded, "a run over a plain file succeeds");
        Check(LowestFreeDescriptor() == descriptors, "the run closes its files");
        std::ifstream in(folder / "out.csv", std::ios::binary);
        const std::string csv((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        CheckRows(csv);
    }
    // As the drawing comes, with options chosen by the input's size so that
    // every combination is met; a small row limit keeps each run short.
    vernolak::ConversionOptions options;
    options.lineEnds = size % 2 == 0 ? vernolak::LineEnds::Any : vernolak::LineEnds::Legacy;
    options.blocks = true;
    options.world = size % 3 != 0;
    options.lightweightPolylines = size % 5 != 0;
    options.arcTolerance = size % 7 == 0 ? 1e-6 : 0.01;
    options.splineTolerance = size % 11 == 0 ? 1e-6 : 0.01;
    options.lines = size % 13 != 0;
    options.points = size % 17 != 0;
    options.curveTolerance = size % 19 == 0 ? 1e-6 : 0.01;
    options.texts = size % 23 != 0;
    options.inserts = size % 29 != 0;
    options.maxRows = 20000;
    const std::string older = ReadAll(folder / "out.csv");
    // The drawing's own code page, or each of the others in turn.
    if (size % 19 <= static_cast<std::size_t>(vernolak::CodePage::Utf8)) {
        options.encoding = static_cast<vernolak::CodePage>(size % 19);
    }
    const vernolak::ConversionReport report =
        vernolak::ConvertDxfToCsvWithReport(drawing, (folder / "out").string(), options);
    Check(LowestFreeDescriptor() == descriptors, "the run closes its files");
    if (report.failedStep == vernolak::ConversionStep::RowLimit) {
        Check(ReadAll(folder / "out.csv") == older, "a refused run leaves the older CSV as it was");
        for (const auto& entry : fs::directory_iterator(folder)) {
            Check(entry.path().filename().string().find(".vernolak-") == std::string::npos,
                  "a refused run leaves no temporary file");
        }
    } else {
        Check(report.succeeded, "a run over a plain file succeeds or meets the row limit");
        std::ifstream in(folder / "out.csv", std::ios::binary);
        const std::string csv((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        CheckRows(csv);
    }
    // With every column of the drawing's words and a filter, in the classic
    // reading or as the drawing comes: rows of as many fields as the header.
    vernolak::ConversionOptions words;
    words.lineEnds = options.lineEnds;
    words.lightweightPolylines = true;
    words.blocks = size % 2 == 0;
    // Texts in the text column: no string may end a row or break its fields.
    words.texts = size % 3 != 0;
    words.maxRows = 20000;
    for (std::size_t i = 0; i < vernolak::kColumnCount; ++i) {
        words.columns.push_back(static_cast<vernolak::Column>((i + size) % vernolak::kColumnCount));
    }
    // Block references with attribute columns, of tags that any letter case
    // of the dictionary's may match.
    words.inserts = size % 3 != 0;
    for (const char* tag : {"PNT", "code", "Z"}) {
        words.columns.insert(words.columns.begin() + static_cast<std::ptrdiff_t>(size % 4),
                             vernolak::Column::Attribute);
        words.attributeTags.emplace_back(tag);
    }
    words.fieldSeparator = size % 3 == 0 ? '\t' : ';';
    words.separatorRows = size % 4 != 0;
    if (size % 5 == 0) words.layers = {"*0*", "?*A"};
    if (size % 7 == 0) words.excludedLayers = {"**b?"};
    words.space = size % 11 == 0 ? vernolak::SpaceFilter::Paper : vernolak::SpaceFilter::Both;
    words.listLayers = size % 13 == 0;
    fs::remove(folder / "out.csv");
    const vernolak::ConversionReport worded =
        vernolak::ConvertDxfToCsvWithReport(drawing, (folder / "out").string(), words);
    Check(LowestFreeDescriptor() == descriptors, "the run closes its files");
    if (words.listLayers || worded.failedStep == vernolak::ConversionStep::RowLimit) {
        Check(!fs::exists(folder / "out.csv"), "the layer list or a refused run leaves no CSV");
        Check(words.listLayers ? worded.succeeded : true, "the layer list succeeds");
        return 0;
    }
    Check(worded.succeeded, "a run with the drawing's words succeeds or meets the row limit");
    std::ifstream in(folder / "out.csv", std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        Check(end != std::string::npos, "every row ends with CR LF");
        Check(FieldCount(std::string_view(csv).substr(at, end - at), words.fieldSeparator) ==
                  static_cast<int>(words.columns.size()),
              "every row has a field per column");
        at = end + 2;
    }
    return 0;
}
