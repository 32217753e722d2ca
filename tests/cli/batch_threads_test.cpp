// The batch of conversions in this process, where a test can make the
// system refuse a thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "test_drawings.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using namespace vernolak::cli;
using testing::kConverted;
using testing::kDrawing;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// d0.dxf, d1.csv ...: appended rather than concatenated, which GCC 12 at
// -O3 warns about wrongly (-Wrestrict).
std::string Numbered(std::size_t number, const char* extension) {
    std::string name = "d";
    name += std::to_string(number);
    name += extension;
    return name;
}

// Makes one thread, then fails as a system out of threads does.
int threadsStarted = 0;
std::thread StartOneThreadOnly(std::function<void()> work) {
    if (threadsStarted++ == 0) return std::thread(std::move(work));
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// A thread that cannot be made ends the batch as a failure that names the
// first drawing left unconverted; the conversions that ran are whole, the
// ones after are not started, and nothing ends the process.
TEST(BatchThreads, AThreadThatCannotBeMadeEndsTheBatchWithAFailure) {
    TempFolder folder;
    Arguments arguments;
    arguments.options.outputBlockSize = kDefaultBlockSize;
    std::vector<InputFile> inputs;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string name = folder / Numbered(i, ".dxf");
        WriteBytes(name, kDrawing);
        inputs.push_back({name, {}});
    }
    std::vector<Conversion> conversions;
    std::string error;
    ASSERT_TRUE(PlanConversions(arguments, inputs, Language::English, conversions, error));

    ::testing::internal::CaptureStderr();
    const int status =
        RunConversions(conversions, arguments, 4, Language::English, StartOneThreadOnly);
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 1);
    const std::string start = "vernolak-convert: cannot start a thread for the conversions: ";
    ASSERT_EQ(err.rfind(start, 0), 0u) << err;
    EXPECT_NE(err.find(std::make_error_code(std::errc::resource_unavailable_try_again).message()),
              std::string::npos)
        << err;
    // No conversion starts before every thread is made, so the first drawing
    // is the first one left, however fast the one thread made is.
    std::size_t left = inputs.size();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (err.find("; " + inputs[i].path + " and the INPUTs after it were not converted\n") !=
            std::string::npos) {
            left = i;
        }
    }
    ASSERT_EQ(left, 0u) << err;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string csv = folder / Numbered(i, ".csv");
        if (i < left) {
            EXPECT_EQ(ReadBytes(csv), kConverted) << i;
        } else {
            EXPECT_FALSE(fs::exists(csv)) << i;
        }
    }
}

}  // namespace
}  // namespace vernolak
