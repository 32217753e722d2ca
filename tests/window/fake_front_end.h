// A front end for the window's commands that records what the user would see
// and answers file dialogs as the test says, and a drawing to convert.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "../engine/test_files.h"
#include "window/window_commands.h"

namespace vernolak::testing {

using Events = std::vector<std::string>;

class FakeFrontEnd final : public WindowFrontEnd {
  public:
    std::string FieldText(PathField field) override {
        if (readFailure) std::rethrow_exception(readFailure);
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
    std::exception_ptr readFailure;  // thrown by FieldText when set
    std::optional<std::string> answer;
    Events events;
};

// A closed polyline of two vertices, with the line ends that drawings have,
// and the CSV file it gives with a '.' for the decimal symbol.
inline const std::string kClosedPolyline = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1.5\n20\n2\n30\n0\n"
    "0\nVERTEX\n10\n3\n20\n-4.25\n30\n0\n0\nSEQEND\n0\nEOF\n");
inline const std::string kClosedPolylineCsv =
    Crlf("\"X\",\"Y\",\"Z\"\n1.5,2,0\n3,-4.25,0\n1.5,2,0\n\"\",\"\",\"\"\n");

inline std::string Information(std::string_view text) { return "information " + std::string(text); }
inline std::string Warning(std::string_view text) { return "warning " + std::string(text); }

}  // namespace vernolak::testing
