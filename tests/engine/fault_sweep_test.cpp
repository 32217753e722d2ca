// Every file operation of a run made to fail, one after the other, as SQLite
// tests its I/O: whatever fails, the run returns false and names the step
// that failed, the drawing is unchanged, a file that stood at the output
// path keeps its bytes, no other file is left in the folder, and no handle
// stays open.
// Built against the fault-injecting file layer (tests/fault_files).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/conversion_run.h"
#include "fault_files/fault_files.h"
#include "test_files.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::FaultPlan;
using testing::FileOperation;
using testing::ReadBytes;
using testing::RecordedOperations;
using testing::StartFaultPlan;
using testing::TempFolder;
using testing::WriteBytes;

std::string Drawing(int vertices) {
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n";
    for (int i = 0; i < vertices; ++i) {
        text += "0\nVERTEX\n10\n" + std::to_string(i) + ".5\n20\n-" + std::to_string(i) +
                "\n30\n1E-" + std::to_string(i % 9) + "\n";
    }
    return Crlf(text + "0\nSEQEND\n0\nEOF\n");
}

// The step that a fault in operation record must end the run with.
bool StepFits(const testing::OperationRecord& record, ConversionStep step) {
    switch (record.operation) {
        case FileOperation::OpenInput:
            return step == ConversionStep::OpenInput;
        case FileOperation::SameFileCheck:
            return step == ConversionStep::SameFile;
        case FileOperation::CreateOutput:
            return step == ConversionStep::CreateOutput;
        case FileOperation::Read:
            return step == ConversionStep::ReadInput;
        case FileOperation::Write:  // a full block, or the rest at the close
            return step == ConversionStep::WriteOutput || step == ConversionStep::CloseOutput;
        case FileOperation::Close:
            return step ==
                   (record.onOutput ? ConversionStep::CloseOutput : ConversionStep::CloseInput);
        case FileOperation::Replace:
            return step == ConversionStep::CloseOutput;
        case FileOperation::Delete:
            break;
    }
    return false;
}

struct SweepCase {
    const char* name;
    int vertices;           // 200 vertices make about 30 blocks of output
    std::size_t readLimit;  // short reads: at most this many bytes each
    bool outputExists;      // a file stands at the output path before the run
};

TEST(FaultSweep, EveryFailingOperationEndsTheRunCleanly) {
    const SweepCase cases[] = {
        {"small drawing", 1, 0, false},
        {"small drawing over an old file", 1, 0, true},
        {"many blocks", 200, 0, false},
        {"many blocks, short reads", 200, 61, true},
    };
    TempFolder folder;
    const std::string input = folder / "in.dxf";
    const std::string output = folder / "out.csv";
    int faults = 0;
    for (const SweepCase& c : cases) {
        const std::string drawing = Drawing(c.vertices);
        WriteBytes(input, drawing);
        const auto prepareOutput = [&] {
            fs::remove(output);
            // What an earlier run could not delete.
            for (const auto& entry : fs::directory_iterator(folder.path())) {
                if (entry.path().filename().string().find(".vernolak-") != std::string::npos) {
                    fs::remove(entry.path());
                }
            }
            if (c.outputExists) WriteBytes(output, "old contents");
        };

        // The run without faults: its operations and its bytes.
        prepareOutput();
        StartFaultPlan({0, false, c.readLimit});
        ASSERT_TRUE(ConvertDxfToCsv(input, folder / "out")) << c.name;
        const std::vector<testing::OperationRecord> clean = RecordedOperations();
        const std::string converted = ReadBytes(output);
        StartFaultPlan({});
        ASSERT_TRUE(ConvertDxfToCsv(input, folder / "plain"));
        ASSERT_EQ(converted, ReadBytes(folder / "plain.csv")) << "short reads change nothing";
        std::size_t created = 0;
        while (clean[created].operation != FileOperation::CreateOutput) ++created;
        ASSERT_GT(clean.size(), c.vertices > 1 ? 30u : 5u);

        for (const bool lasting : {false, true}) {
            for (std::uint64_t n = 1; n <= clean.size(); ++n) {
                SCOPED_TRACE(std::string(c.name) + (lasting ? ", lasting" : ", once") +
                             ": operation " + std::to_string(n));
                prepareOutput();
                StartFaultPlan({n, lasting, c.readLimit});
                const ConversionReport report = ConvertDxfToCsvWithReport(input, folder / "out");
                const testing::OperationRecord failed = RecordedOperations()[n - 1];
                ++faults;
                ASSERT_TRUE(failed.failed);
                EXPECT_FALSE(report.succeeded);
                // A lasting fault may surface at a later operation first: a
                // read that a body reader absorbed comes to light after the
                // next write has failed too.
                bool fits = false;
                for (std::size_t i = n - 1; i < RecordedOperations().size(); ++i) {
                    const testing::OperationRecord& record = RecordedOperations()[i];
                    if (record.failed && StepFits(record, report.failedStep)) {
                        fits = true;
                        if (record.operation != FileOperation::SameFileCheck) {
                            EXPECT_EQ(report.error, testing::InjectedError(record.operation));
                        }
                        break;
                    }
                    if (!lasting) break;
                }
                EXPECT_TRUE(fits) << "step " << DescribeStep(report.failedStep);
                EXPECT_EQ(testing::OpenHandles(), 0);
                EXPECT_EQ(ReadBytes(input), drawing);
                bool deleteRefused = false;
                for (const auto& record : RecordedOperations()) {
                    deleteRefused |= record.operation == FileOperation::Delete && record.failed;
                }
                // Whatever failed, whatever stood at the output path stays
                // as it was.
                EXPECT_EQ(fs::exists(output), c.outputExists);
                if (c.outputExists) {
                    EXPECT_EQ(ReadBytes(output), "old contents");
                }
                std::size_t others = 0;
                for (const auto& entry : fs::directory_iterator(folder.path())) {
                    const std::string name = entry.path().filename().string();
                    if (name != "in.dxf" && name != "out.csv" && name != "plain.csv") ++others;
                }
                EXPECT_EQ(others, deleteRefused ? 1u : 0u) << "a temporary file left behind";
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
    StartFaultPlan({});
    EXPECT_GT(faults, 400);
}

TEST(FaultSweep, AFailingSameFileCheckNeverEmptiesTheDrawing) {
    // The output path names the drawing: whichever operation fails, the
    // drawing keeps its bytes.
    TempFolder folder;
    const std::string drawing = Drawing(3);
    WriteBytes(folder / "plan.csv", drawing);
    for (std::uint64_t n = 1; n <= 4; ++n) {
        StartFaultPlan({n, false, 0});
        EXPECT_FALSE(ConvertDxfToCsv(folder / "plan.csv", folder / "plan"));
        EXPECT_EQ(ReadBytes(folder / "plan.csv"), drawing) << "operation " << n;
        EXPECT_EQ(testing::OpenHandles(), 0);
    }
    StartFaultPlan({});
}

}  // namespace
}  // namespace vernolak
