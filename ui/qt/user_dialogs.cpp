#include "ui/qt/user_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedPointer>
#include <QScreen>

namespace vernolak {
namespace {

// A message box that places itself in the middle of its screen rather than
// over its owner, once its size is known.
class CentredMessageBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (const QScreen* target = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(target->geometry().center());
            move(frame.topLeft());
        }
    }
};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QMessageBox* MakeMessageBox(QWidget* owner, const QString& text, MessageKind kind) {
    const bool warning = kind == MessageKind::Warning;
    auto* box = new CentredMessageBox(owner);
    box->setWindowTitle(warning ? QStringLiteral("警告") : QStringLiteral("情報"));
    box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

QMessageBox* MakeErrorBox(QWidget* owner, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                                QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    return box;
}

QFileDialog* MakeFileDialog(QWidget* owner, const FileDialogRequest& request) {
    const FileDialogSettings& settings = *request.settings;
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(FromUtf8(settings.name));
    // An open dialog takes only an existing file; a save dialog takes any
    // name and asks before an existing file is replaced.
    dialog->setAcceptMode(settings.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(settings.forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog takes its patterns from the parentheses at the end of the
    // description; a description without them gets the pattern added.
    QString filter = FromUtf8(settings.filterDescription);
    const QString pattern = FromUtf8(settings.filterPattern);
    if (!filter.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) {
        filter += QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(FromUtf8(settings.defaultExtension));
    dialog->setSizeGripEnabled(true);

    const QString folder = QFile::decodeName(QByteArray::fromStdString(request.initialFolder));
    dialog->setDirectory(folder.isEmpty() ? QDir::currentPath()
                                          : QDir::current().absoluteFilePath(folder));
    dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(request.fileName)));
    return dialog;
}

void PlatformDialogs::Beep() { QApplication::beep(); }

void PlatformDialogs::ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind) {
    QScopedPointer<QMessageBox> box(MakeMessageBox(owner, text, kind));
    box->exec();
}

void PlatformDialogs::ShowErrorBox(QWidget* owner, const QString& text) {
    QScopedPointer<QMessageBox> box(MakeErrorBox(owner, text));
    box->exec();
}

std::optional<QString> PlatformDialogs::RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace vernolak
