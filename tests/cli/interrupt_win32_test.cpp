// Ctrl+C in the console of a running converter on Windows: the conversion
// stops, its temporary file is removed, an older CSV file keeps its bytes,
// and the exit status is 130, also when it
// waits on a pipe whose writer has stalled; a second Ctrl+C ends the process
// once the file is gone. The drawing comes through a
// pipe on standard input, so the test decides how far the conversion has got
// when the key arrives.
//
// This program takes a console of its own and shares it with the converter:
// a console control event goes to every process attached to the console,
// this one included, which keeps it with a handler of its own.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
//
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "run_command.h"
#include "test_drawings.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::PolylineBlock;
using testing::ReadBytes;
using testing::TempFolder;
using testing::Utf8Path;
using testing::WriteBytes;

std::wstring Wide(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end())).wstring();
}

bool WriteAll(HANDLE pipe, const std::string& bytes) {
    DWORD written = 0;
    return ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

class ConsoleOfItsOwn : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::FreeConsole();
        ASSERT_TRUE(::AllocConsole());
        // The test's own process stays; handlers are not inherited.
        ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
    }
};

TEST_F(ConsoleOfItsOwn, CtrlCStopsTheRunAndRemovesItsCsvFile) {
    const struct {
        int presses;
        bool stalled;  // the writer sends nothing more after the key
    } ways[] = {{1, false}, {1, true}, {2, false}};
    for (const auto& way : ways) {
        const int presses = way.presses;
        SCOPED_TRACE(::testing::Message() << presses << " presses, stalled " << way.stalled);
        TempFolder folder;
        WriteBytes(folder / "out.csv", "older\r\n");
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, &inherit, 0));
        ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
        const HANDLE err = ::CreateFileW(Wide(folder / "err.txt").c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
        startup.hStdOutput = err;
        startup.hStdError = err;
        std::wstring commandLine = L"\"" + Wide(VERNOLAK_CONVERT_PATH) + L"\" -o out -";
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(::CreateProcessW(Wide(VERNOLAK_CONVERT_PATH).c_str(), commandLine.data(),
                                     nullptr, nullptr, TRUE, 0, nullptr,
                                     folder.path().wstring().c_str(), &startup, &process));
        ::CloseHandle(readEnd);
        ::CloseHandle(err);

        std::string start = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
        const std::string block = PolylineBlock();
        while (start.size() < (std::size_t{4} << 20)) start += block;
        ASSERT_TRUE(WriteAll(writeEnd, start));
        const fs::path csv = Utf8Path(folder / "out.csv");
        // The file the CSV is written into until it is whole.
        const auto written = [&] {
            std::uintmax_t size = 0;
            for (const auto& entry : fs::directory_iterator(folder.path())) {
                if (entry.path().filename().wstring().starts_with(L"out.csv.vernolak-")) {
                    std::error_code ignored;
                    size = fs::file_size(entry.path(), ignored);
                }
            }
            return size;
        };
        for (int i = 0; i < 2000 && written() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(written(), 0u);
        if (way.stalled) {
            // The converter takes in what has come and waits for more.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        for (int i = 0; i < presses; ++i) ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        if (way.stalled) {
            // Ends with the pipe held back; a converter that passed the key
            // over is let go by what follows.
            EXPECT_EQ(::WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0)
                << "still running after Ctrl+C";
        }
        // The drawing goes on (never its end) until the converter stops reading.
        std::string more;
        while (more.size() < (std::size_t{1} << 20)) more += block;
        for (int i = 0; i < 200 && WriteAll(writeEnd, more); ++i) {
        }
        ::CloseHandle(writeEnd);
        ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        EXPECT_EQ(exitCode, 130u);
        EXPECT_EQ(ReadBytes(folder / "out.csv"), "older\r\n");
        EXPECT_EQ(written(), 0u);
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
        EXPECT_EQ(entries, 2u) << "only out.csv and err.txt";
        if (presses == 1) {
            std::string text = ReadBytes(folder / "err.txt");
            std::erase(text, '\r');
            EXPECT_EQ(text,
                      "vernolak-convert: interrupted: standard input not converted, out.csv "
                      "left as it was\n");
        }
    }
}

}  // namespace
}  // namespace vernolak
