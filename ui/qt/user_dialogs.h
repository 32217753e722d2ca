// Everything through which the window talks to the user outside the window
// itself: the alert sound, the message boxes and the file dialogs. The window
// reaches them through UserDialogs only, so that tests can answer in place of
// the user without any box or dialog appearing.
#pragma once

#include <QString>
#include <optional>

#include "window/window_commands.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace vernolak {

class UserDialogs {
  public:
    virtual ~UserDialogs() = default;

    // Sounds the platform's alert sound.
    virtual void Beep() = 0;

    // Shows the modal message box of MakeMessageBox and returns once the user
    // has dismissed it.
    virtual void ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind) = 0;

    // Shows the modal box of MakeErrorBox and returns once it is dismissed.
    virtual void ShowErrorBox(QWidget* owner, const QString& text) = 0;

    // Shows the prepared dialog modally. Returns the full path of the file the
    // user confirmed, or nothing when the dialog was cancelled or closed.
    virtual std::optional<QString> RunFileDialog(QFileDialog& dialog) = 0;
};

// The real boxes and dialogs of the platform.
class PlatformDialogs final : public UserDialogs {
  public:
    void Beep() override;
    void ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind) override;
    void ShowErrorBox(QWidget* owner, const QString& text) override;
    std::optional<QString> RunFileDialog(QFileDialog& dialog) override;
};

// Builds the message box of ShowMessageBox without showing it: title "警告"
// with the warning icon or "情報" with the information icon, the text, and one
// "OK" button that both Enter and Esc press. When shown, the box centres
// itself on its screen; it makes no sound of its own.
QMessageBox* MakeMessageBox(QWidget* owner, const QString& text, MessageKind kind);

// Builds the box of ShowErrorBox without showing it: the stop icon, the
// application's name as title, the text and one OK button.
QMessageBox* MakeErrorBox(QWidget* owner, const QString& text);

// Builds the file dialog that a browse command asks for, without showing it:
// open or save mode, filter and default extension from the request's
// settings, its folder and name box preset from the request. An empty folder
// means the current folder; a relative one is taken from it.
QFileDialog* MakeFileDialog(QWidget* owner, const FileDialogRequest& request);

}  // namespace vernolak
