/*
 * Builds and runs the platform's alert sound, message boxes and file dialogs. Each Make function
 * creates its window on the heap, parented to the owner, and returns it without showing it. The
 * PlatformDialogs methods run a window modally with exec; they delete a message or error box once
 * it is dismissed, but the file dialog stays with the caller. PlacedWindow wraps a Qt window class
 * so that, once shown, it moves to the point a placement function computes for its frame on the
 * owner's screen. The message box uses CentredPlacement and the file dialog FileDialogPlacement,
 * while the error box keeps the toolkit's own placement.
 */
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
#include <utility>

namespace vernolak {
namespace {

// Carries width and height across, not right and bottom, because the placement functions take a
// size.
ScreenArea AreaOf(const QRect& rect) {
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// Moves a window, once its size is known, to where place puts a frame of its
// size on its screen.
template <typename Base>
class PlacedWindow final : public Base {
  public:
    using Placement = ScreenPoint (*)(const ScreenArea&, int, int);
    // The placement comes first; all other arguments go unchanged to the wrapped Qt class's
    // constructor, such as the owner for a message box or file dialog.
    template <typename... Arguments>
    explicit PlacedWindow(Placement place, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), place_(place) {}

  protected:
    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        // The dialogs go on the screen that shows their owner, the main window.
        const QWidget* owner = this->parentWidget();
        // Without an owner the window uses its own screen; with no screen at all it stays where
        // the toolkit put it.
        if (const QScreen* target = owner != nullptr ? owner->screen() : this->screen()) {
            // This runs after Base::showEvent, so the size is known; the frame geometry includes
            // the title bar, so the whole outer frame is placed.
            const QRect frame = this->frameGeometry();
            const ScreenPoint at =
                place_(AreaOf(target->geometry()), frame.width(), frame.height());
            this->move(at.x, at.y);
        }
    }

  private:
    Placement place_;
};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QMessageBox* MakeMessageBox(QWidget* owner, const QString& text, MessageKind kind) {
    const bool warning = kind == MessageKind::Warning;
    auto* box = new PlacedWindow<QMessageBox>(CentredPlacement, owner);
    box->setWindowTitle(warning ? QStringLiteral("警告") : QStringLiteral("情報"));
    box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // The button is added by hand so that the same one button is both the default (Enter) and the
    // escape button (Esc).
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

QMessageBox* MakeErrorBox(QWidget* owner, const QString& text) {
    // A plain QMessageBox, not a PlacedWindow, so the error box is not moved.
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                                QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    return box;
}

QFileDialog* MakeFileDialog(QWidget* owner, const FileDialogRequest& request) {
    const FileDialogSettings& settings = *request.settings;
    auto* dialog = new PlacedWindow<QFileDialog>(FileDialogPlacement, owner);
    dialog->setObjectName(FromUtf8(settings.name));
    // An open dialog takes only an existing file; a save dialog takes any
    // name and asks before an existing file is replaced.
    dialog->setAcceptMode(settings.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(settings.forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog takes its patterns from the parentheses at the end of the
    // description; a description without them gets the pattern added.
    QString filter = FromUtf8(settings.filterDescription);
    const QString pattern = FromUtf8(settings.filterPattern);
    // For pattern "*.dxf", "DXF (*.dxf)" stays as it is and "DXF" becomes "DXF (*.dxf)"; a
    // description ending in other parentheses gets a second pair appended.
    if (!filter.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) {
        filter += QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(FromUtf8(settings.defaultExtension));
    dialog->setSizeGripEnabled(true);

    const QString folder = QFile::decodeName(QByteArray::fromStdString(request.initialFolder));
    // absoluteFilePath leaves an absolute folder unchanged and resolves a relative one against the
    // current folder.
    dialog->setDirectory(folder.isEmpty() ? QDir::currentPath()
                                          : QDir::current().absoluteFilePath(folder));
    dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(request.fileName)));
    return dialog;
}

void PlatformDialogs::Beep() { QApplication::beep(); }

void PlatformDialogs::ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind) {
    // The scoped pointer deletes the box when the call returns, so each message gets a new box.
    QScopedPointer<QMessageBox> box(MakeMessageBox(owner, text, kind));
    box->exec();
}

void PlatformDialogs::ShowErrorBox(QWidget* owner, const QString& text) {
    QScopedPointer<QMessageBox> box(MakeErrorBox(owner, text));
    box->exec();
}

std::optional<QString> PlatformDialogs::RunFileDialog(QFileDialog& dialog) {
    // A cancelled dialog and an accepted one with no selection both give nothing; otherwise only
    // the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace vernolak
