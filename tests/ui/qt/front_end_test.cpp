// The Qt window as the front end of the window's commands: each click reaches
// its command, texts and file names cross between QString and the commands'
// bytes intact, the focus lands with the field's text selected, the locale
// change reaches the commands, and the boxes and file dialogs are built as
// the user must see them. What the commands decide is tested in
// tests/window; the user's answers here come from ScriptedDialogs, so no box
// or dialog ever waits for a person.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <stdexcept>

#include "ui/qt/main_window.h"
#include "ui/qt/user_dialogs.h"

// Registers MessageKind with Qt's meta-type system so that QTest data columns can carry it, as
// messageBoxHasOneOkButton_data does with addColumn<MessageKind>.
Q_DECLARE_METATYPE(vernolak::MessageKind)

namespace vernolak {
namespace {

// Records what the window shows, in order, and answers file dialogs with
// whatever the test has set up.
class ScriptedDialogs final : public UserDialogs {
  public:
    // A snapshot of a file dialog's settings, taken when RunFileDialog is called, so a test can
    // check how the window built the dialog after the dialog is gone.
    struct DialogSeen {
        QString name;
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        QStringList nameFilters;
        QString defaultSuffix;
        // True unless the DontConfirmOverwrite option is set, that is, when the dialog asks before
        // replacing an existing file.
        bool confirmsOverwrite;
        bool sizeGrip;
        // The dialog's directory as an absolute path; tests compare it with
        // QDir::current().absoluteFilePath of their relative folder, so an empty relative folder
        // means the temporary folder itself.
        QString folder;
        QString fileName;  // the text of the name box
    };

    // A beep is recorded as an event rather than made, so its order relative to the warning can be
    // checked in the same list.
    void Beep() override { events << QStringLiteral("beep"); }

    // The kind becomes a "warning " or "information " prefix on the text, so one list comparison
    // checks the kind, the text and the order together.
    void ShowMessageBox(QWidget*, const QString& text, MessageKind kind) override {
        events << (kind == MessageKind::Warning ? QStringLiteral("warning ")
                                                : QStringLiteral("information ")) +
                      text;
        // A real box takes the activation from the window while it is up.
        QWidget box;
        // A plain widget is shown and activated so the window loses activation as it would under a
        // real box; if the widget never becomes active, an extra event makes every exact event
        // comparison fail.
        box.show();
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box)) events << QStringLiteral("box not active");
    }

    // Only recorded; unlike ShowMessageBox it does not take the activation from the window.
    void ShowErrorBox(QWidget*, const QString& text) override {
        events << QStringLiteral("error ") + text;
    }

    // Records the dialog's settings before asking answer, so seen is filled even when answer
    // throws.
    std::optional<QString> RunFileDialog(QFileDialog& dialog) override {
        // The name box is looked up by object name; when no such child exists a placeholder text
        // is recorded, so a fileName comparison fails with a readable value instead of
        // dereferencing null.
        const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        seen = DialogSeen{dialog.objectName(),
                          dialog.acceptMode(),
                          dialog.fileMode(),
                          dialog.nameFilters(),
                          dialog.defaultSuffix(),
                          !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                          dialog.isSizeGripEnabled(),
                          dialog.directory().absolutePath(),
                          nameBox ? nameBox->text() : QStringLiteral("<no name box>")};
        // The event is added after the snapshot and before the answer, so a throwing answer still
        // leaves "dialog" ahead of the error in events.
        events << QStringLiteral("dialog");
        return answer(dialog);
    }

    // Everything the window showed, in order, over the whole test; tests compare the full list, so
    // any extra or missing beep, box or dialog fails them.
    QStringList events;
    // Holds only the last dialog run and stays empty until one runs; tests dereference it, so they
    // must first make a dialog run.
    std::optional<DialogSeen> seen;
    // By default every dialog is cancelled; tests replace this to confirm a path or to throw from
    // inside the dialog.
    std::function<std::optional<QString>(QFileDialog&)> answer = [](QFileDialog&) {
        return std::nullopt;
    };
};

// A closed polyline of two vertices, with the line ends that drawings have.
const char kClosedPolyline[] =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
    "0\r\nPOLYLINE\r\n8\r\n0\r\n66\r\n1\r\n70\r\n1\r\n"
    "0\r\nVERTEX\r\n8\r\n0\r\n10\r\n1.5\r\n20\r\n2\r\n30\r\n0\r\n"
    "0\r\nVERTEX\r\n8\r\n0\r\n10\r\n3\r\n20\r\n-4.25\r\n30\r\n0\r\n"
    "0\r\nSEQEND\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
// The expected output: a quoted header, the two vertices, the first vertex again because the
// polyline is closed, then a row of empty quoted fields, each with CR LF line ends.
const char kClosedPolylineCsv[] =
    "\"X\",\"Y\",\"Z\"\r\n1.5,2,0\r\n3,-4.25,0\r\n1.5,2,0\r\n\"\",\"\",\"\"\r\n";

// kNoOutput is the warning expected when the output field is empty, kMissingInput when the input
// file does not exist, and kConverted the information after a conversion; all are compared
// exactly.
const QString kNoOutput = QStringLiteral("変換先CSVファイルを指定して下さい");
const QString kMissingInput = QStringLiteral("指定したDXFファイルが存在しません");
const QString kConverted = QStringLiteral("変換しました！");

// Creates the parent folders first so tests can name files in folders that do not exist yet; a
// failed check returns from this helper only, with the calling test already marked failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the written count with the size makes a short write fail here rather than later as
    // wrong converted output.
    QCOMPARE(file.write(bytes), bytes.size());
}

// An unreadable or absent file gives the marker "<absent>", so a comparison with the expected
// bytes fails with a readable value.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// Sets an environment variable for its lifetime.
class EnvironmentOverride {
  public:
    // Remembers both the old value and whether the variable was set at all, so the destructor can
    // tell an unset variable from one set to an empty value.
    EnvironmentOverride(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    // Restores the earlier state: the old value if there was one, otherwise removes the variable
    // entirely.
    ~EnvironmentOverride() {
        if (wasSet_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // Copies are forbidden so that no two objects restore the same variable.
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    // Only the pointer is kept, so the caller's name must outlive the object; every use here
    // passes a string literal.
    const char* name_;
    QByteArray old_;
    bool wasSet_;
};

}  // namespace

class FrontEndTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Keeps the file dialogs' remembered settings out of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Remembered so cleanup can leave the temporary folder before deleting it.
        startFolder = QDir::currentPath();
    }

    // Each test runs in a fresh temporary folder made current, so the relative paths in the tests
    // and in the fields resolve inside it.
    void init() {
        folder.reset(new QTemporaryDir);
        QVERIFY(folder->isValid());
        QVERIFY(QDir::setCurrent(folder->path()));
        dialogs.reset(new ScriptedDialogs);
        // The window keeps the dialogs it is given; dialogs is built first and cleanup destroys
        // the window first, so the window never outlives them.
        window.reset(new TForm1(*dialogs));
        window->show();
        // Focus checks need the window active before the test types or clicks.
        QVERIFY(QTest::qWaitForWindowActive(window.data()));
        // Both fields are owned by the window and stay valid only until cleanup resets it.
        edit1 = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        edit2 = window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    }

    // The window goes first, then the old current folder is restored, so the temporary folder is
    // no longer current when it is removed.
    void cleanup() {
        window.reset();
        QVERIFY(QDir::setCurrent(startFolder));
        folder.reset();
    }

    // A failed check beeps, warns, and leaves the focus in the field at fault
    // with its whole text selected, although the box took the activation.
    void warningFocusesTheFieldWithItsTextSelected_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");
        // Both checks fail in this row, the input file being absent and the output empty, yet only
        // the output warning is expected with the focus on Edit2, so the output is checked first.
        QTest::newRow("output empty") << "missing"
                                      << "" << kNoOutput << "Edit2";
        // A missing file in a non-ASCII folder with an output set: the input warning and Edit1.
        QTest::newRow("input missing") << "図面/missing"
                                       << "out" << kMissingInput << "Edit1";
    }

    void warningFocusesTheFieldWithItsTextSelected() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, warning);
        QFETCH(QString, focus);

        edit1->setText(input);
        edit2->setText(output);
        ClickButton("Button2");

        // Exactly one beep followed by one warning; a second warning or an information box would
        // fail the comparison.
        QCOMPARE(dialogs->events, QStringList({QStringLiteral("beep"), "warning " + warning}));
        // ClickButton has reactivated the window, so the focus widget is the window's own.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        const auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The whole text is selected when the selection equals the field's text.
        QCOMPARE(field->selectedText(), field->text());
        // A failed check leaves both fields as typed.
        QCOMPARE(edit1->text(), input);
        QCOMPARE(edit2->text(), output);
    }

    // Japanese folder and file names reach the conversion as the file
    // system's bytes; the box leaves the focus on the clicked button.
    void convertClickWritesTheCsvFile() {
        // Both names are non-ASCII; the output folder is created beforehand, so only the file
        // itself must be written.
        WriteFile(QStringLiteral("図面/平面図.dxf"), kClosedPolyline);
        QVERIFY(QDir().mkpath(QStringLiteral("出力")));
        // The fields hold paths without extensions; the read below of the .csv file shows the
        // window adding the output extension.
        edit1->setText(QStringLiteral("図面/平面図"));
        edit2->setText(QStringLiteral("出力/一覧"));

        ClickButton("Button2");

        QCOMPARE(dialogs->events, QStringList("information " + kConverted));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button2"));
        // Compared byte for byte, so quotes, separators and CR LF line ends must all match.
        QCOMPARE(ReadFile(QStringLiteral("出力/一覧.csv")), QByteArray(kClosedPolylineCsv));
    }

    void localeChangeReachesTheCommands() {
        // The locale files come from a folder named by this variable; without it the test is
        // skipped rather than failed.
        const QByteArray locales = qgetenv("VERNOLAK_TEST_LOCPATH");
        if (locales.isEmpty()) QSKIP("needs the comma locale that CTest compiles first");
        // Input and output share the base name, so the converted file is plan.csv beside plan.dxf.
        WriteFile("plan.dxf", kClosedPolyline);
        edit1->setText(QStringLiteral("plan"));
        edit2->setText(QStringLiteral("plan"));

        // The window was built under the test's own settings; the user
        // switches to German number settings and the system announces it.
        const EnvironmentOverride path("LOCPATH", locales);
        const EnvironmentOverride language("LC_ALL", "de_DE.UTF-8");
        // Sent synchronously to the application; the click that follows must use the new settings,
        // so 1.5 becomes "1,5" and -4.25 becomes "-4,25", while the field separator and header
        // stay the same.
        QEvent announcement(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &announcement);
        ClickButton("Button2");

        QCOMPARE(ReadFile("plan.csv"),
                 QByteArray("\"X\",\"Y\",\"Z\"\r\n1,5,2,0\r\n3,-4,25,0\r\n1,5,2,0\r\n"
                            "\"\",\"\",\"\"\r\n"));
        QCOMPARE(dialogs->events, QStringList("information " + kConverted));
    }

    void browseInputBuildsTheOpenDialog_data() {
        QTest::addColumn<QString>("field");
        // An empty folder means the temporary folder itself.
        QTest::addColumn<QString>("folder");  // relative to the temporary folder
        QTest::addColumn<QString>("fileName");
        QTest::newRow("empty field: current folder") << ""
                                                     << ""
                                                     << "";
        // "dwg/plan" must open in dwg with the name box holding plan, without its extension.
        QTest::newRow("existing file") << "dwg/plan"
                                       << "dwg"
                                       << "plan";
        QTest::newRow("existing file, no folder") << "plan"
                                                  << ""
                                                  << "plan";
    }

    void browseInputBuildsTheOpenDialog() {
        QFETCH(QString, field);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);

        // Both input files exist in every row, so each row differs only in the field's text.
        WriteFile("dwg/plan.dxf", kClosedPolyline);
        WriteFile("plan.dxf", kClosedPolyline);
        // An earlier use with another file must leave nothing behind.
        WriteFile("elsewhere/old.dxf", kClosedPolyline);
        edit1->setText(QStringLiteral("elsewhere/old"));
        ClickButton("Button1");
        edit1->setText(field);

        ClickButton("Button1");

        // Two dialogs and nothing else: browsing neither beeps nor warns, even for an empty field.
        QCOMPARE(dialogs->events, QStringList({"dialog", "dialog"}));
        // The snapshot is the second dialog's, the one this row's field produced.
        const ScriptedDialogs::DialogSeen& seen = *dialogs->seen;
        QCOMPARE(seen.name, QStringLiteral("OpenDialog1"));
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
        QCOMPARE(seen.nameFilters, QStringList(QStringLiteral("DXF Files(*.dxf)")));
        QCOMPARE(seen.defaultSuffix, QStringLiteral("dxf"));
        QVERIFY(seen.sizeGrip);
        QCOMPARE(seen.folder, QDir::current().absoluteFilePath(folder));
        QCOMPARE(seen.fileName, fileName);
        // Cancelling leaves the field as the test set it.
        QCOMPARE(edit1->text(), field);  // cancelled
    }

    void browseOutputBuildsTheSaveDialog_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("empty field: current folder") << ""
                                                     << ""
                                                     << "";
        // A non-ASCII relative path is split into its folder and base name.
        QTest::newRow("relative folder") << "出力/一覧"
                                         << "出力"
                                         << "一覧";
    }

    void browseOutputBuildsTheSaveDialog() {
        QFETCH(QString, field);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);

        // The row's folder is created so the dialog has an existing folder to open in.
        QVERIFY(QDir().mkpath(QStringLiteral("出力")));
        // As for the open dialog, an earlier use with other text must leave nothing behind in the
        // second dialog.
        edit2->setText(QStringLiteral("earlier"));
        ClickButton("Button3");
        edit2->setText(field);

        ClickButton("Button3");

        const ScriptedDialogs::DialogSeen& seen = *dialogs->seen;
        QCOMPARE(seen.name, QStringLiteral("SaveDialog1"));
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        // The save dialog asks before replacing a file.
        QVERIFY(seen.confirmsOverwrite);
        QCOMPARE(seen.nameFilters, QStringList(QStringLiteral("CSV Files(*.csv)")));
        QCOMPARE(seen.defaultSuffix, QStringLiteral("csv"));
        QVERIFY(seen.sizeGrip);
        QCOMPARE(seen.folder, QDir::current().absoluteFilePath(folder));
        QCOMPARE(seen.fileName, fileName);
        QCOMPARE(edit2->text(), field);  // cancelled
    }

    // The confirmed file goes, without its extension, into the field of the
    // button that was clicked, and into no other.
    void browseFillsItsField_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("field");
        // The input row drops the extension its own filter names.
        QTest::newRow("input") << "Button1"
                               << "/図面/平面図.dxf"
                               << "/図面/平面図";
        // The output row confirms a .txt file, and the extension is dropped all the same:
        // "/out/list.txt" gives "/out/list".
        QTest::newRow("output") << "Button3"
                                << "/out/list.txt"
                                << "/out/list";
    }

    void browseFillsItsField() {
        QFETCH(QString, button);
        QFETCH(QString, confirmed);
        QFETCH(QString, field);

        // The path is captured by value, so the answer carries it as the confirmed file.
        dialogs->answer = [confirmed](QFileDialog&) { return std::optional(confirmed); };
        ClickButton(button.toLatin1().constData());

        // Both fields start empty in a fresh window, so the other field must still be empty
        // afterwards.
        QLineEdit* target = button == QStringLiteral("Button1") ? edit1 : edit2;
        QLineEdit* other = target == edit1 ? edit2 : edit1;
        QCOMPARE(target->text(), field);
        QCOMPARE(other->text(), QString());
        // A confirmed browse shows no box after the dialog.
        QCOMPARE(dialogs->events, QStringList("dialog"));
    }

    void errorInACommandIsShownAndTheWindowCarriesOn() {
        // The exception is thrown from inside RunFileDialog, after "dialog" has been recorded, and
        // must reach the window's command handling.
        dialogs->answer = [](QFileDialog&) -> std::optional<QString> {
            throw std::runtime_error("ファイルシステムが消えました");
        };
        ClickButton("Button3");
        // The error box shows the exception's own message after the dialog event.
        QCOMPARE(dialogs->events,
                 QStringList({"dialog", QStringLiteral("error ファイルシステムが消えました")}));
        QVERIFY(window->isVisible());

        // With an input and an empty output, a normal click must still give the usual beep and
        // warning; mid(2) skips the two events of the failed browse.
        edit1->setText(QStringLiteral("plan"));
        ClickButton("Button2");
        QCOMPARE(dialogs->events.mid(2), QStringList({"beep", "warning " + kNoOutput}));
    }

    void messageBoxHasOneOkButton_data() {
        // This column needs the meta-type registration at the top of the file.
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("warning") << MessageKind::Warning << "警告" << QMessageBox::Warning;
        QTest::newRow("information")
            << MessageKind::Information << "情報" << QMessageBox::Information;
    }

    void messageBoxHasOneOkButton() {
        QFETCH(MessageKind, kind);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);

        // The box is built without being shown, and the scoped pointer deletes it at the end of
        // the test.
        QScopedPointer<QMessageBox> box(MakeMessageBox(window.data(), kConverted, kind));
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->icon(), icon);
        QCOMPARE(box->text(), kConverted);
        // Plain text, so any markup in the message is shown literally.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        // One OK button that is both the default and the escape button, so Enter and Esc give the
        // same answer.
        QCOMPARE(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().constFirst();
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(box->defaultButton(), ok);
        QCOMPARE(box->escapeButton(), ok);
    }

    void errorBoxHasTheStopIconAndTheApplicationTitle() {
        // The error box takes its title from the application name, which stays set for the tests
        // that follow.
        QCoreApplication::setApplicationName(QStringLiteral("Vernolak"));
        QScopedPointer<QMessageBox> box(MakeErrorBox(window.data(), QStringLiteral("<b>x</b>")));
        QCOMPARE(box->windowTitle(), QStringLiteral("Vernolak"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        // With plain text the tags stay in the text rather than turning it bold.
        QCOMPARE(box->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
    }

    void boxesAndDialogsArePlacedOnTheScreen() {
        // Shown without a modal loop; the placement follows the show event.
        const QRect screen = window->screen()->geometry();
        QScopedPointer<QMessageBox> box(
            MakeMessageBox(window.data(), kConverted, MessageKind::Information));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.data()));
        const QRect boxFrame = box->frameGeometry();
        // The expected spot is computed from the frame size the box actually got, so the check
        // holds whatever size the style gives it.
        const ScreenPoint centred =
            CentredPlacement({screen.left(), screen.top(), screen.width(), screen.height()},
                             boxFrame.width(), boxFrame.height());
        QCOMPARE(boxFrame.topLeft(), QPoint(centred.x, centred.y));

        // No folder and no file name, so only the placement is under test.
        FileDialogRequest request{&OpenDialogSettings(), "", ""};
        QScopedPointer<QFileDialog> dialog(MakeFileDialog(window.data(), request));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
        const QRect dialogFrame = dialog->frameGeometry();
        // File dialogs follow their own placement rule, checked the same way against the real
        // frame.
        const ScreenPoint placed =
            FileDialogPlacement({screen.left(), screen.top(), screen.width(), screen.height()},
                                dialogFrame.width(), dialogFrame.height());
        QCOMPARE(dialogFrame.topLeft(), QPoint(placed.x, placed.y));
    }

  private:
    // Fails the calling test when no button has that name; after the click the window is
    // reactivated and awaited, because a message box in ScriptedDialogs takes the activation away.
    void ClickButton(const char* name) {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.data()));
    }

    QString startFolder;
    QScopedPointer<QTemporaryDir> folder;
    QScopedPointer<ScriptedDialogs> dialogs;
    QScopedPointer<TForm1> window;
    QLineEdit* edit1 = nullptr;
    QLineEdit* edit2 = nullptr;
};

}  // namespace vernolak

QTEST_MAIN(vernolak::FrontEndTest)
#include "front_end_test.moc"
