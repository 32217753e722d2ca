// The program's one window: two path fields with their browse buttons, the
// convert and exit buttons and the notes, built from the layout tables of
// window/. The window holds no logic of its own: each click goes to
// WindowCommands, which reaches the window back through WindowFrontEnd, and
// the boxes and dialogs come from UserDialogs.
#pragma once

#include <QWidget>
#include <string>

#include "window/window_commands.h"

class QEvent;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace vernolak {

class UserDialogs;

class TForm1 final : public QWidget, private WindowFrontEnd {
    Q_OBJECT

  public:
    // Builds the window with both fields empty, hidden, at its fixed place
    // and size. The window talks to the user through dialogs, which must
    // outlive it.
    explicit TForm1(UserDialogs& dialogs, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // WindowFrontEnd: texts cross as UTF-8, file names in the bytes that
    // the file system takes.
    std::string FieldText(PathField field) override;
    void SetFieldText(PathField field, const std::string& text) override;
    void FocusField(PathField field) override;
    void Beep() override;
    void ShowMessageBox(const std::string& text, MessageKind kind) override;
    void ShowErrorBox(const std::string& text) override;
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
    void CloseWindow() override;

    QLineEdit* Field(PathField field) const;

    QLineEdit* Edit1;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* Edit2;
    QPushButton* Button3;
    QPushButton* Button4;
    QFileDialog* OpenDialog1 = nullptr;
    QLabel* Label2;
    QLabel* Label3;
    QFileDialog* SaveDialog1 = nullptr;

    UserDialogs& dialogs_;
    WindowCommands commands_;
};

// The one main window of the running program; set by the program's entry.
extern TForm1* Form1;

}  // namespace vernolak
