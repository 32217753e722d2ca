// The window's commands against a fake front end that records what the user
// would see and answers file dialogs as the test says. Conversions write real
// files in a folder of their own.
#include "window/window_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fake_front_end.h"

namespace vernolak {
namespace {

using namespace vernolak::testing;

// Makes a folder the working folder for its lifetime.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// A path written with '/' in the platform's own spelling: the path rules split
// at the native separator ('\\' on Windows).
std::string Native(std::string path) {
    for (char& c : path) {
        if (c == '/') c = static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return path;
}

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
        {"output empty, input there", "plan", "", {"beep", Warning(M::kNoOutput), "focus Edit2"}},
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
    EXPECT_EQ(frontEnd.events, Events{Information(CommandMessages::kConverted)});
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kClosedPolylineCsv);

    // The run adds ".csv" whatever the field ends with.
    frontEnd.events.clear();
    frontEnd.output = folder / "list.csv";
    WindowCommands(frontEnd).Button2Click();
    EXPECT_EQ(ReadBytes(folder / "list.csv.csv"), kClosedPolylineCsv);
}

// Relative paths are taken from the working folder, by both the convert and
// the browse command, and folder and file names may be Japanese.
TEST(WindowCommands, RelativeJapanesePaths) {
    TempFolder folder;
    // The names as UTF-8: a narrow path text means other bytes on Windows.
    std::filesystem::create_directories(Utf8Path(folder / "図面"));
    std::filesystem::create_directories(Utf8Path(folder / "出力"));
    WriteBytes(folder / "図面/平面図.dxf", kClosedPolyline);
    const WorkingFolder here(folder.path());
    FakeFrontEnd frontEnd;
    frontEnd.input = "図面/平面図";
    frontEnd.output = "出力/一覧";
    WindowCommands commands(frontEnd);
    commands.Button2Click();
    commands.Button1Click();
    EXPECT_EQ(frontEnd.events, (Events{Information(CommandMessages::kConverted),
                                       "dialog OpenDialog1 [図面] [平面図]"}));
    EXPECT_EQ(ReadBytes(folder / "出力/一覧.csv"), kClosedPolylineCsv);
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
    frontEnd.readFailure = std::make_exception_ptr(std::runtime_error("field unreadable"));
    commands.Button2Click();  // the error is shown and the window carries on
    commands.Button1Click();
    frontEnd.readFailure = std::make_exception_ptr(42);  // not even a standard exception
    commands.Button3Click();
    EXPECT_EQ(frontEnd.events, (Events{"focus Edit1", "close", "error field unreadable",
                                       "error field unreadable", "error Unknown error"}));
}

TEST(WindowCommands, ApplicationTitleFromTheProgramFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"vernolak", "Vernolak"},          {"/usr/bin/vernolak", "Vernolak"},
        {"/opt/my.tool.exe", "My"},        {"/opt/dwg.tools/my.tool", "My"},
        {"/opt/VERNOLAK.EXE", "Vernolak"}, {"/opt/.hidden", ""},
        {"/opt/ほげ.exe", "ほげ"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitle(Native(path)), title) << path;
    }
}

}  // namespace
}  // namespace vernolak
