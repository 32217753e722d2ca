// The decimal symbol that conversions from the window write, under POSIX
// locales: the one of the user's settings when the window started, and the new
// one once the window hears that the settings changed. The comma locale comes
// from the folder that VERNOLAK_TEST_LOCPATH names, which CTest fills first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "fake_front_end.h"
#include "window/window_commands.h"

namespace vernolak {
namespace {

using namespace vernolak::testing;

// Sets an environment variable for its lifetime.
class EnvironmentOverride {
  public:
    EnvironmentOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvironmentOverride() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowCommands, DecimalSymbolFollowsTheRegionalSettings) {
    const char* locales = ::getenv("VERNOLAK_TEST_LOCPATH");
    if (locales == nullptr) GTEST_SKIP() << "needs the comma locale that CTest compiles first";
    const EnvironmentOverride path("LOCPATH", locales);
    const EnvironmentOverride settings("LC_ALL", "C");

    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kClosedPolyline);
    FakeFrontEnd frontEnd;
    frontEnd.input = folder / "plan";
    frontEnd.output = folder / "plan";
    WindowCommands commands(frontEnd);

    // The user switches to German number settings while the window is up:
    // nothing changes until the window is told.
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    commands.Button2Click();
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kClosedPolylineCsv);

    commands.RegionalSettingsChanged();
    commands.Button2Click();
    EXPECT_EQ(ReadBytes(folder / "plan.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n1,5,2,0\n3,-4,25,0\n1,5,2,0\n\"\",\"\",\"\"\n"));

    // And back.
    ::setenv("LC_ALL", "C", 1);
    commands.RegionalSettingsChanged();
    commands.Button2Click();
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kClosedPolylineCsv);
    EXPECT_EQ(frontEnd.events, Events(3, Information(CommandMessages::kConverted)));
}

}  // namespace
}  // namespace vernolak
