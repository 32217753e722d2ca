// The window's commands against a fake front end that records what the user
// would see and answers file dialogs as the test says. Conversions write real
// files in a folder of their own.
#include "window/window_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../engine/test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

class FakeFrontEnd final : public WindowFrontEnd {
  public:
    std::string FieldText(PathField field) override {
        if (failOnRead) throw std::runtime_error("field unreadable");
        return field == PathField::Input ? input : output;
    }
    void SetFieldText(PathField field, const std::string& text) override {
        (field == PathField::Input ? input : output) = text;
    }
    void FocusField(PathField field) override {
        events.push_back(field == PathField::Input ? "focus Edit1" : "focus Edit2");
    }
    void Beep() override { events.push_back("beep"); }
    void ShowMessageBox(const std::string& text, MessageKind kind) override {
        events.push_back((kind == MessageKind::Warning ? "warning " : "information ") + text);
    }
    void ShowErrorBox(const std::string& text) override { events.push_back("error " + text); }
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override {
        events.push_back("dialog " + std::string(request.settings->name) + " [" +
                         request.initialFolder + "] [" + request.fileName + "]");
        return answer;
    }
    void CloseWindow() override { events.push_back("close"); }

    std::string input, output;
    bool failOnRead = false;
    std::optional<std::string> answer;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

const std::string kClosedPolyline = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1.5\n20\n2\n30\n0\n"
    "0\nVERTEX\n10\n3\n20\n-4.25\n30\n0\n0\nSEQEND\n0\nEOF\n");
const std::string kClosedPolylineCsv =
    Crlf("\"X\",\"Y\",\"Z\"\n1.5,2,0\n3,-4.25,0\n1.5,2,0\n\"\",\"\",\"\"\n");

// A path written with '/' in the platform's own spelling: the path rules split
// at the native separator ('\\' on Windows).
std::string Native(std::string path) {
    for (char& c : path) {
        if (c == '/') c = static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return path;
}

std::string Warning(std::string_view text) { return "warning " + std::string(text); }

struct InputCheckCase {
    const char* what;
    std::string input, output;  // relative to the test's folder, unless empty
    Events expected;
};

// Each failed check beeps, warns and puts the focus where the fault is; the
// checks come in a fixed order and nothing is written.
TEST(WindowCommands, ConvertChecksTheFieldsInOrder) {
    using M = CommandMessages;
    const InputCheckCase cases[] = {
        {"both empty", "", "", {"beep", Warning(M::kNoInput), "focus Edit1"}},
        {"input empty", "", "out", {"beep", Warning(M::kNoInput), "focus Edit1"}},
        {"output empty before the input is looked for",
         "missing",
         "",
         {"beep", Warning(M::kNoOutput), "focus Edit2"}},
        {"input missing", "missing", "out", {"beep", Warning(M::kMissingInput), "focus Edit1"}},
        {"blanks are a name", "  ", "out", {"beep", Warning(M::kMissingInput), "focus Edit1"}},
        {"a typed extension gets another",
         "plan.dxf",
         "out",
         {"beep", Warning(M::kMissingInput), "focus Edit1"}},
        {"a folder is no drawing",
         "folder",
         "out",
         {"beep", Warning(M::kMissingInput), "focus Edit1"}},
    };
    for (const InputCheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriteBytes(folder / "plan.dxf", kClosedPolyline);
        std::filesystem::create_directory(folder / "folder.dxf");
        FakeFrontEnd frontEnd;
        frontEnd.input = c.input.empty() || c.input == "  " ? c.input : folder / c.input;
        frontEnd.output = c.output.empty() ? c.output : folder / c.output;
        WindowCommands(frontEnd).Button2Click();
        EXPECT_EQ(frontEnd.events, c.expected);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.csv"));
    }
}

TEST(WindowCommands, ConvertWritesTheCsvFileAndSaysSo) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kClosedPolyline);
    WriteBytes(folder / "out.csv", std::string(1000, 'x'));  // replaced without a question
    FakeFrontEnd frontEnd;
    frontEnd.input = folder / "plan";
    frontEnd.output = folder / "out";
    WindowCommands(frontEnd).Button2Click();
    EXPECT_EQ(frontEnd.events, Events{"information " + std::string(CommandMessages::kConverted)});
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kClosedPolylineCsv);

    // The run adds ".csv" whatever the field ends with.
    frontEnd.events.clear();
    frontEnd.output = folder / "list.csv";
    WindowCommands(frontEnd).Button2Click();
    EXPECT_EQ(ReadBytes(folder / "list.csv.csv"), kClosedPolylineCsv);
}

TEST(WindowCommands, FailedConversionWarnsWithoutBeep) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kClosedPolyline);
    std::filesystem::create_directory(folder / "taken.csv");
    for (const char* output : {"nowhere/out", "taken"}) {
        SCOPED_TRACE(output);
        FakeFrontEnd frontEnd;
        frontEnd.input = folder / "plan";
        frontEnd.output = folder / output;
        WindowCommands(frontEnd).Button2Click();
        EXPECT_EQ(frontEnd.events, Events{Warning(CommandMessages::kNotConverted)});
        EXPECT_EQ(frontEnd.input, folder / "plan");  // fields stay as they were
    }
}

// What the browse commands preset in their dialogs, and what they make of the
// confirmed file.
TEST(WindowCommands, BrowseForTheDrawing) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "dwg.old");
    WriteBytes(folder / Native("dwg.old/plan.dxf"), kClosedPolyline);
    const std::string dwg = folder / "dwg.old";
    struct Case {
        std::string field;
        std::string expectedDialog;
    } cases[] = {
        {"", "dialog OpenDialog1 [] []"},
        {dwg + Native("/missing"), "dialog OpenDialog1 [] []"},  // no drawing: no preset
        {dwg + Native("/plan"), "dialog OpenDialog1 [" + dwg + "] [plan]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        FakeFrontEnd frontEnd;
        frontEnd.input = c.field;
        WindowCommands(frontEnd).Button1Click();
        EXPECT_EQ(frontEnd.events, Events{c.expectedDialog});
        EXPECT_EQ(frontEnd.input, c.field);  // cancelled: nothing changes
    }
    FakeFrontEnd frontEnd;
    frontEnd.answer = dwg + Native("/site.dxf");
    WindowCommands(frontEnd).Button1Click();
    EXPECT_EQ(frontEnd.input, dwg + Native("/site"));
    frontEnd.answer = dwg + Native("/.dxf");  // a name that is only an extension loses it
    WindowCommands(frontEnd).Button1Click();
    EXPECT_EQ(frontEnd.input, dwg + Native("/"));
}

TEST(WindowCommands, BrowseForTheCsvFile) {
    struct Case {
        std::string field;
        std::string expectedDialog;
    } cases[] = {
        {"", "dialog SaveDialog1 [] []"},
        {Native("out/list"), "dialog SaveDialog1 [out] [list]"},  // no existence test
        {Native("out/"), "dialog SaveDialog1 [out] []"},
        {Native("/list"), "dialog SaveDialog1 [" + Native("/") + "] [list]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        FakeFrontEnd frontEnd;
        frontEnd.output = c.field;
        WindowCommands(frontEnd).Button3Click();
        EXPECT_EQ(frontEnd.events, Events{c.expectedDialog});
        EXPECT_EQ(frontEnd.output, c.field);
    }
    FakeFrontEnd frontEnd;
    frontEnd.answer = Native("/out/list.tar.txt");  // only the last extension goes
    WindowCommands(frontEnd).Button3Click();
    EXPECT_EQ(frontEnd.output, Native("/out/list.tar"));
}

TEST(WindowCommands, ShowExitAndErrors) {
    FakeFrontEnd frontEnd;
    WindowCommands commands(frontEnd);
    commands.FormShow();
    commands.Button4Click();
    frontEnd.failOnRead = true;
    commands.Button2Click();  // the error is shown and the window carries on
    commands.Button1Click();
    EXPECT_EQ(frontEnd.events,
              (Events{"focus Edit1", "close", "error field unreadable", "error field unreadable"}));
}

TEST(WindowCommands, ApplicationTitleFromTheProgramFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"vernolak", "Vernolak"},   {"/usr/bin/vernolak", "Vernolak"},
        {"/opt/my.tool.exe", "My"}, {"/opt/VERNOLAK.EXE", "Vernolak"},
        {"/opt/.hidden", ""},       {"/opt/ほげ.exe", "ほげ"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitle(Native(path)), title) << path;
    }
}

}  // namespace
}  // namespace vernolak
