/*
 * Turns the window's events into actions on the front end, which owns the fields, boxes and
 * dialogs. Each button's action runs inside Run, so an exception ends as an error box. Path fields
 * hold names without an extension: Convert adds ".dxf" to the input, and a dialog's choice loses
 * its extension before it fills a field.
 */
#include "window/window_commands.h"

#include <cctype>
#include <exception>
#include <string_view>

#include "engine/conversion_run.h"
#include "engine/files/platform_files.h"
#include "paths/path_names.h"

namespace vernolak {

WindowCommands::WindowCommands(WindowFrontEnd& frontEnd)
    : frontEnd_(frontEnd), decimalSeparator_(DefaultDecimalSeparator()) {}

void WindowCommands::FormShow() { frontEnd_.FocusField(PathField::Input); }

void WindowCommands::Button1Click() {
    Run([this] { BrowseInput(); });
}

void WindowCommands::Button2Click() {
    Run([this] { Convert(); });
}

void WindowCommands::Button3Click() {
    Run([this] { BrowseOutput(); });
}

void WindowCommands::Button4Click() {
    Run([this] { frontEnd_.CloseWindow(); });
}

void WindowCommands::RegionalSettingsChanged() { decimalSeparator_ = DefaultDecimalSeparator(); }

template <typename Command>
void WindowCommands::Run(Command command) {
    try {
        command();
    } catch (const std::exception& error) {
        frontEnd_.ShowErrorBox(error.what());
    } catch (...) {
        // Nothing may cross the event loop: it would end the program.
        frontEnd_.ShowErrorBox("Unknown error");
    }
}

void WindowCommands::BrowseInput() {
    std::string start = frontEnd_.FieldText(PathField::Input);
    // A field that names no drawing says nothing about where to look.
    if (!IsExistingFile(start + ".dxf")) start.clear();
    if (auto chosen = BrowseFrom(OpenDialogSettings(), start)) {
        frontEnd_.SetFieldText(PathField::Input, *chosen);
    }
}

void WindowCommands::BrowseOutput() {
    if (auto chosen = BrowseFrom(SaveDialogSettings(), frontEnd_.FieldText(PathField::Output))) {
        frontEnd_.SetFieldText(PathField::Output, *chosen);
    }
}

void WindowCommands::Convert() {
    // Both texts are taken before any test.
    const std::string inputBase = frontEnd_.FieldText(PathField::Input);
    const std::string outputBase = frontEnd_.FieldText(PathField::Output);
    // Checks run in this order and stop at the first fault: with both fields empty, only the
    // missing input is reported, and its field gets the focus.
    if (inputBase.empty()) return WarnAbout(CommandMessages::kNoInput, PathField::Input);
    if (outputBase.empty()) return WarnAbout(CommandMessages::kNoOutput, PathField::Output);
    const std::string dxfPath = inputBase + ".dxf";
    if (!IsExistingFile(dxfPath))
        return WarnAbout(CommandMessages::kMissingInput, PathField::Input);

    ConversionOptions options;
    // The separator read from the regional settings, and read again by RegionalSettingsChanged.
    options.decimalSeparator = decimalSeparator_;
    // A false result is a warning box; anything the engine throws reaches Run instead.
    if (ConvertDxfToCsv(dxfPath, outputBase, options)) {
        frontEnd_.ShowMessageBox(std::string(CommandMessages::kConverted),
                                 MessageKind::Information);
    } else {
        frontEnd_.ShowMessageBox(std::string(CommandMessages::kNotConverted), MessageKind::Warning);
    }
}

void WindowCommands::WarnAbout(std::string_view text, PathField fieldAtFault) {
    // Field warnings beep; the boxes after a conversion, success or not, come without one.
    frontEnd_.Beep();
    frontEnd_.ShowMessageBox(std::string(text), MessageKind::Warning);
    // Focus moves only after the modal box is dismissed, to the field the user must correct.
    frontEnd_.FocusField(fieldAtFault);
}

std::optional<std::string> WindowCommands::BrowseFrom(const FileDialogSettings& settings,
                                                      const std::string& fieldText) {
    // The field's text is split into its name and its folder, and the request carries both to the
    // dialog.
    const FileDialogRequest request{&settings, ExtractNamePart(fieldText),
                                    InitialDialogFolder(ExtractFolderPart(fieldText))};
    const std::optional<std::string> chosen = frontEnd_.RunFileDialog(request);
    if (!chosen) return std::nullopt;
    // The extension goes, so the field keeps a base path as Convert expects: "D:\plan.dxf" becomes
    // "D:\plan".
    return RemoveExtension(*chosen);
}

std::string ApplicationTitle(const std::string& programPath) {
    std::string title = ExtractNamePart(programPath);
    // The title stops at the first dot, so "my.tool.exe" gives "my" and then "My".
    if (const std::size_t dot = title.find('.'); dot != std::string::npos) title.resize(dot);
    // Only ASCII letters change case: a program file's name is ASCII in
    // practice, and a byte of a multi-byte character must stay as it is.
    for (std::size_t i = 0; i < title.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(title[i]);
        if (byte < 0x80) {
            // The first ASCII byte goes to upper case and the rest to lower: "VERNOLAK" becomes
            // "Vernolak".
            title[i] = static_cast<char>(i == 0 ? std::toupper(byte) : std::tolower(byte));
        }
    }
    return title;
}

}  // namespace vernolak
