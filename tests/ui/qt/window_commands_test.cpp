// The four commands end to end: input checks with their beeps, boxes and
// focus, the browse dialogs' presets and results, and conversions that write
// real files in a temporary folder. The user's answers come from
// ScriptedDialogs, so no box or dialog ever waits for a person.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <stdexcept>

#include "ui/qt/main_window.h"
#include "ui/qt/user_dialogs.h"

// Registers MessageKind with Qt's type system, which QTest::addColumn and QFETCH need to keep it
// in messageBoxHasOneOkButton's data table.
Q_DECLARE_METATYPE(vernolak::MessageKind)

namespace vernolak {
namespace {

// Records what the commands show, in order, and answers file dialogs with
// whatever the test has set up.
class ScriptedDialogs final : public UserDialogs {
  public:
    // A snapshot of the dialog's settings, taken in RunFileDialog before answer runs, so a test
    // can check the presets even when the answer cancels.
    struct DialogSeen {
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        QStringList nameFilters;
        QString defaultSuffix;
        bool confirmsOverwrite;
        QString folder;
        QString fileName;  // the text of the name box
    };

    void Beep() override { events << QStringLiteral("beep"); }

    // Any kind other than MessageKind::Warning is recorded as information.
    void ShowMessageBox(QWidget*, const QString& text, MessageKind kind) override {
        events << (kind == MessageKind::Warning ? QStringLiteral("warning ")
                                                : QStringLiteral("information ")) +
                      text;
        // A real box takes the activation from the window while it is up.
        QWidget box;
        box.show();
        box.activateWindow();
        // If the widget never becomes active, the extra event makes the test's comparison of
        // events fail.
        if (!QTest::qWaitForWindowActive(&box)) events << QStringLiteral("box not active");
    }

    // No window is shown here, so an error box leaves the activation with the main window.
    void ShowErrorBox(QWidget*, const QString& text) override {
        events << QStringLiteral("error ") + text;
    }

    std::optional<QString> RunFileDialog(QFileDialog& dialog) override {
        // The name box is looked up by object name; when there is no such child, a text that no
        // test expects is recorded instead, so the fileName comparison fails rather than
        // dereferencing null.
        const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // confirmsOverwrite is true unless DontConfirmOverwrite is set, and folder is the dialog's
        // directory made absolute so it can be compared with QDir::current().absoluteFilePath in
        // the browse tests.
        seen = DialogSeen{dialog.acceptMode(),
                          dialog.fileMode(),
                          dialog.nameFilters(),
                          dialog.defaultSuffix(),
                          !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                          dialog.directory().absolutePath(),
                          nameBox ? nameBox->text() : QStringLiteral("<no name box>")};
        events << QStringLiteral("dialog");
        // Whatever answer returns becomes the dialog's result; a test can make it throw to check
        // how the commands report errors.
        return answer(dialog);
    }

    // One entry per thing shown, in order, such as "beep", "warning <text>" or "dialog".
    QStringList events;
    // Only the latest dialog's settings: each RunFileDialog call overwrites it, and it stays empty
    // until a dialog runs.
    std::optional<DialogSeen> seen;
    // By default every dialog is cancelled.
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
// What converting kClosedPolyline must write with a point as decimal symbol: a quoted header, a
// row per vertex, the first vertex again at the end, then a row of three empty quoted fields,
// every line ended by CR LF.
const char kClosedPolylineCsv[] =
    "\"X\",\"Y\",\"Z\"\r\n1.5,2,0\r\n3,-4.25,0\r\n1.5,2,0\r\n\"\",\"\",\"\"\r\n";

// The texts the commands show, compared word for word with the recorded events.
const QString kNoInput = QStringLiteral("変換元DXFファイルを指定して下さい");
const QString kNoOutput = QStringLiteral("変換先CSVファイルを指定して下さい");
const QString kMissingInput = QStringLiteral("指定したDXFファイルが存在しません");
const QString kConverted = QStringLiteral("変換しました！");
const QString kNotConverted = QStringLiteral("変換出来ませんでした！");

// QVERIFY and QCOMPARE in a helper return only from the helper, so after a failure the calling
// test runs on, though already marked failed. Parent folders are made first, so a path such as
// "図面/平面図.dxf" needs no setup.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as "<absent>", which no expected content equals, so a missing
// file never passes as an empty one.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// Sets an environment variable for its lifetime.
class EnvironmentOverride {
  public:
    // The old value and whether the variable was set at all are taken before it is replaced.
    EnvironmentOverride(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    // A variable that was unset before is removed again rather than left set to an empty value.
    ~EnvironmentOverride() {
        if (wasSet_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // Copies are forbidden so the variable is restored once, by one object.
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    const char* name_;
    QByteArray old_;
    bool wasSet_;
};

}  // namespace

// Each test function runs against a new temporary folder, a new ScriptedDialogs and a new window,
// made in init and dropped in cleanup.
class WindowCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Keeps the file dialogs' remembered settings out of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Kept so that cleanup can leave the temporary folder before it is deleted.
        startFolder = QDir::currentPath();
    }

    // Order matters: the temporary folder becomes the current one so the relative paths typed in
    // the fields and written by WriteFile land in it, and the dialogs exist before the window that
    // is built with them.
    void init() {
        folder.reset(new QTemporaryDir);
        QVERIFY(folder->isValid());
        QVERIFY(QDir::setCurrent(folder->path()));
        dialogs.reset(new ScriptedDialogs);
        window.reset(new TForm1(*dialogs));
        window->show();
        // Focus and selection checks need the window active before the first click.
        QVERIFY(QTest::qWaitForWindowActive(window.data()));
        edit1 = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        edit2 = window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    }

    // The window is destroyed before the next init replaces the dialogs it was built with, and the
    // current folder is moved back out of the temporary one before that folder is deleted.
    void cleanup() {
        window.reset();
        QVERIFY(QDir::setCurrent(startFolder));
        folder.reset();
    }

    // Each row gives the two field texts, a file to create first (a trailing slash makes it a
    // folder), and the warning and the field that should have the focus after the click.
    void convertChecksInputFirst_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("existingFile");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");

        QTest::newRow("both empty") << ""
                                    << ""
                                    << "" << kNoInput << "Edit1";
        QTest::newRow("input empty") << ""
                                     << "out"
                                     << "" << kNoInput << "Edit1";
        // Input "missing" does not exist, yet the empty output is what gets reported, so the empty
        // checks come before the existence check.
        QTest::newRow("output empty before the input is looked for") << "missing"
                                                                     << ""
                                                                     << "" << kNoOutput << "Edit2";
        QTest::newRow("output empty, input there") << "plan"
                                                   << ""
                                                   << "plan.dxf" << kNoOutput << "Edit2";
        QTest::newRow("input missing") << "missing"
                                       << "out"
                                       << "" << kMissingInput << "Edit1";
        // Two blanks are not trimmed to an empty field: they are looked up as a file name and
        // reported missing.
        QTest::newRow("blanks are a name") << "  "
                                           << "out"
                                           << "" << kMissingInput << "Edit1";
        // The extension is always appended, so typing "plan.dxf" looks for "plan.dxf.dxf" even
        // though plan.dxf exists.
        QTest::newRow("typed extension gets another") << "plan.dxf"
                                                      << "out"
                                                      << "plan.dxf" << kMissingInput << "Edit1";
        // plan.dxf exists only as a folder, which does not count as the input file.
        QTest::newRow("folder named like the input") << "plan"
                                                     << "out"
                                                     << "plan.dxf/" << kMissingInput << "Edit1";
    }

    // Every bad input must give exactly one beep then one warning, put the focus in the named
    // field with its whole text selected, leave both texts as typed and write no CSV.
    void convertChecksInputFirst() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, existingFile);
        QFETCH(QString, warning);
        QFETCH(QString, focus);

        if (existingFile.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(existingFile));
        } else if (!existingFile.isEmpty()) {
            WriteFile(existingFile, kClosedPolyline);
        }
        edit1->setText(input);
        edit2->setText(output);

        ClickButton("Button2");

        QCOMPARE(dialogs->events, QStringList({QStringLiteral("beep"), "warning " + warning}));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        const auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QCOMPARE(field->selectedText(), field->text());
        QCOMPARE(edit1->text(), input);
        QCOMPARE(edit2->text(), output);
        QCOMPARE(QDir().entryList({QStringLiteral("*.csv")}, QDir::Files), QStringList());
    }

    // written is the path the CSV should appear at; staleContent, when not empty, is put there
    // first.
    void convertWritesTheCsvFile_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("staleContent");

        QTest::newRow("relative paths") << "plan"
                                        << "plan"
                                        << "plan.csv" << QByteArray();
        // "out.csv" gets ".csv" appended as well, giving out.csv.csv.
        QTest::newRow("typed extension gets another") << "plan"
                                                      << "out.csv"
                                                      << "out.csv.csv" << QByteArray();
        // The 500 bytes must be replaced wholly: the exact comparison fails if any old byte
        // remains past the shorter CSV.
        QTest::newRow("existing file replaced") << "plan"
                                                << "out"
                                                << "out.csv" << QByteArray(500, 'x');
        // Non-ASCII folder and file names go through the fields to the file system.
        QTest::newRow("Japanese folder") << "図面/平面図"
                                         << "出力/一覧"
                                         << "出力/一覧.csv" << QByteArray();
    }

    void convertWritesTheCsvFile() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, written);
        QFETCH(QByteArray, staleContent);

        WriteFile(input + ".dxf", kClosedPolyline);
        // Only the output's folder is made; the command must create the CSV itself.
        QVERIFY(QDir().mkpath(QFileInfo(written).path()));
        if (!staleContent.isEmpty()) WriteFile(written, staleContent);
        edit1->setText(input);
        edit2->setText(output);

        ClickButton("Button2");

        // Success shows one information box and no beep, and leaves the focus on the button that
        // was clicked.
        QCOMPARE(dialogs->events, QStringList("information " + kConverted));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button2"));
        QCOMPARE(ReadFile(written), QByteArray(kClosedPolylineCsv));
    }

    void convertWritesTheDecimalSymbolInForce() {
        const QByteArray locales = qgetenv("VERNOLAK_TEST_LOCPATH");
        // The comma locale is found through VERNOLAK_TEST_LOCPATH; without it the test is skipped.
        if (locales.isEmpty()) QSKIP("needs the comma locale that CTest compiles first");
        WriteFile("plan.dxf", kClosedPolyline);
        edit1->setText(QStringLiteral("plan"));
        edit2->setText(QStringLiteral("plan"));

        // The user switches to German number settings while the window is up.
        const EnvironmentOverride path("LOCPATH", locales);
        // Both overrides last until the test returns, after the last comparison.
        const EnvironmentOverride language("LC_ALL", "de_DE.UTF-8");
        // The first click after the switch still writes points: the separator is not read again on
        // each conversion.
        ClickButton("Button2");
        QCOMPARE(ReadFile("plan.csv"), QByteArray(kClosedPolylineCsv));

        // Only after the application receives a LocaleChange event does the next conversion use
        // the comma, which is written unquoted, so 1.5 becomes "1,5" inside the row.
        QEvent announcement(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &announcement);
        ClickButton("Button2");
        QCOMPARE(ReadFile("plan.csv"),
                 QByteArray("\"X\",\"Y\",\"Z\"\r\n1,5,2,0\r\n3,-4,25,0\r\n1,5,2,0\r\n"
                            "\"\",\"\",\"\"\r\n"));
        // Both conversions succeed, each with its own information box.
        QCOMPARE(dialogs->events,
                 QStringList({"information " + kConverted, "information " + kConverted}));
    }

    void convertReportsAFailedRun_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("outputFolder");
        // The folder "nowhere" does not exist, so out.csv cannot be created there.
        QTest::newRow("output folder missing") << "nowhere/out"
                                               << "";
        // A folder already holds the name taken.csv, so the file cannot be written.
        QTest::newRow("output is a folder") << "taken"
                                            << "taken.csv";
    }

    void convertReportsAFailedRun() {
        QFETCH(QString, output);
        QFETCH(QString, outputFolder);

        WriteFile("plan.dxf", kClosedPolyline);
        if (!outputFolder.isEmpty()) QVERIFY(QDir().mkpath(outputFolder));
        edit1->setText(QStringLiteral("plan"));
        edit2->setText(output);

        ClickButton("Button2");

        // A failed run shows one warning and no beep, keeps the focus on Button2, and leaves no
        // output file.
        QCOMPARE(dialogs->events, QStringList("warning " + kNotConverted));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button2"));
        QVERIFY(!QFileInfo(output + ".csv").isFile());
    }

    // Rows give the field text, a file to create, and the folder and name the open dialog must
    // start with.
    void browseInputPresetsTheOpenDialog_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("existingFile");
        QTest::addColumn<QString>("folder");  // relative to the temporary folder
        QTest::addColumn<QString>("fileName");

        QTest::newRow("empty field") << ""
                                     << ""
                                     << ""
                                     << "";
        // The field names a file that does not exist, so neither its folder nor its name is
        // preset.
        QTest::newRow("no such file") << "dwg/plan"
                                      << ""
                                      << ""
                                      << "";
        // An existing file presets both, the name shown without its extension.
        QTest::newRow("existing file") << "dwg/plan"
                                       << "dwg/plan.dxf"
                                       << "dwg"
                                       << "plan";
        QTest::newRow("existing file, no folder") << "plan"
                                                  << "plan.dxf"
                                                  << ""
                                                  << "plan";
        // The dot in "dwg.old" belongs to the folder and is not taken as an extension.
        QTest::newRow("dotted folder") << "dwg.old/plan"
                                       << "dwg.old/plan.dxf"
                                       << "dwg.old"
                                       << "plan";
    }

    void browseInputPresetsTheOpenDialog() {
        QFETCH(QString, field);
        QFETCH(QString, existingFile);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);

        if (!existingFile.isEmpty()) WriteFile(existingFile, kClosedPolyline);
        // An earlier use with another file must leave nothing behind.
        WriteFile("elsewhere/old.dxf", kClosedPolyline);
        edit1->setText(QStringLiteral("elsewhere/old"));
        // The default answer cancels this first browse, leaving "elsewhere/old" in the field; the
        // second dialog must not open where the first one did.
        ClickButton("Button1");
        edit1->setText(field);

        ClickButton("Button1");

        // One dialog per click; seen holds only the second.
        QCOMPARE(dialogs->events, QStringList({"dialog", "dialog"}));
        const ScriptedDialogs::DialogSeen& seen = *dialogs->seen;
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
        QCOMPARE(seen.nameFilters, QStringList(QStringLiteral("DXF Files(*.dxf)")));
        QCOMPARE(seen.defaultSuffix, QStringLiteral("dxf"));
        QCOMPARE(seen.folder, QDir::current().absoluteFilePath(folder));
        QCOMPARE(seen.fileName, fileName);
        QCOMPARE(edit1->text(), field);  // cancelled
    }

    void browseOutputPresetsTheSaveDialog_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("empty field") << ""
                                     << ""
                                     << "";
        // Only the folder out exists, so the save dialog presets the name without any check for
        // the file.
        QTest::newRow("no existence test") << "out/list"
                                           << "out"
                                           << "list";
        // A field ending in a slash gives the folder and an empty name.
        QTest::newRow("folder only") << "out/"
                                     << "out"
                                     << "";
        // "/" stays itself under absoluteFilePath, so the root is expected as is.
        QTest::newRow("root folder") << "/list"
                                     << "/"
                                     << "list";
    }

    void browseOutputPresetsTheSaveDialog() {
        QFETCH(QString, field);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);

        // The folder out is made for the rows that point into it; the first browse, with
        // "earlier", is cancelled before the field gets its row's text.
        QVERIFY(QDir().mkpath(QStringLiteral("out")));
        edit2->setText(QStringLiteral("earlier"));
        ClickButton("Button3");
        edit2->setText(field);

        ClickButton("Button3");

        const ScriptedDialogs::DialogSeen& seen = *dialogs->seen;
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        // Replacing an existing file asks first.
        QVERIFY(seen.confirmsOverwrite);
        QCOMPARE(seen.nameFilters, QStringList(QStringLiteral("CSV Files(*.csv)")));
        QCOMPARE(seen.defaultSuffix, QStringLiteral("csv"));
        QCOMPARE(seen.folder, QDir::current().absoluteFilePath(folder));
        QCOMPARE(seen.fileName, fileName);
        QCOMPARE(edit2->text(), field);  // cancelled
    }

    // Rows give the button, the path the dialog confirms and the text the field must then hold.
    void browseFillsTheFieldWithoutExtension_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("field");

        QTest::newRow("input") << "Button1"
                               << "/dwg/plan.dxf"
                               << "/dwg/plan";
        // A confirmed name without extension is kept whole, dot in the folder and all.
        QTest::newRow("input, dotted folder") << "Button1"
                                              << "/dwg.old/plan"
                                              << "/dwg.old/plan";
        // Only ".dxf" is removed, leaving the folder with its trailing separator.
        QTest::newRow("input, name only an extension") << "Button1"
                                                       << "/dwg/.dxf"
                                                       << "/dwg/";
        // The output field drops any extension, not only .csv.
        QTest::newRow("output, other extension") << "Button3"
                                                 << "/out/list.txt"
                                                 << "/out/list";
        // Only the last extension goes.
        QTest::newRow("output, two extensions") << "Button3"
                                                << "/out/a.b.csv"
                                                << "/out/a.b";
    }

    void browseFillsTheFieldWithoutExtension() {
        QFETCH(QString, button);
        QFETCH(QString, confirmed);
        QFETCH(QString, field);

        // Every dialog in this test confirms the same path.
        dialogs->answer = [confirmed](QFileDialog&) { return std::optional(confirmed); };
        ClickButton(button.toLatin1().constData());

        QLineEdit* target = button == QStringLiteral("Button1") ? edit1 : edit2;
        QLineEdit* other = target == edit1 ? edit2 : edit1;
        QCOMPARE(target->text(), field);
        // The other field must stay empty: each button fills only its own.
        QCOMPARE(other->text(), QString());
        QCOMPARE(dialogs->events, QStringList("dialog"));
    }

    void errorInACommandIsShownAndTheWindowCarriesOn() {
        dialogs->answer = [](QFileDialog&) -> std::optional<QString> {
            // The std::exception's message becomes the error box's text, and the window stays up.
            throw std::runtime_error("the file system went away");
        };
        ClickButton("Button1");
        QCOMPARE(dialogs->events, QStringList({"dialog", "error the file system went away"}));
        QVERIFY(window->isVisible());

        // Button2 with empty fields behaves as usual after the error; mid(2) skips the two events
        // of the first command.
        ClickButton("Button2");
        QCOMPARE(dialogs->events.mid(2), QStringList({"beep", "warning " + kNoInput}));

        // A thrown value that is not a std::exception is shown as "Unknown error".
        dialogs->answer = [](QFileDialog&) -> std::optional<QString> { throw 42; };
        ClickButton("Button3");
        QCOMPARE(dialogs->events.mid(4), QStringList({"dialog", "error Unknown error"}));
        QVERIFY(window->isVisible());
    }

    void messageBoxHasOneOkButton_data() {
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("warning") << MessageKind::Warning << "警告" << QMessageBox::Warning;
        QTest::newRow("information")
            << MessageKind::Information << "情報" << QMessageBox::Information;
    }

    // The box is only built, never run, so its title, icon, text and buttons can be read back; its
    // one OK button must answer both Enter and Escape.
    void messageBoxHasOneOkButton() {
        QFETCH(MessageKind, kind);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);

        QScopedPointer<QMessageBox> box(MakeMessageBox(window.data(), kConverted, kind));
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->icon(), icon);
        QCOMPARE(box->text(), kConverted);
        QCOMPARE(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().constFirst();
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(box->defaultButton(), ok);
        QCOMPARE(box->escapeButton(), ok);
    }

  private:
    // A click may leave the window inactive, because ScriptedDialogs takes the activation for each
    // message box, so it is made active again and waited for before the test checks the focus. A
    // failed QVERIFY here returns only from this helper.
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
    // Found by object name in init; null if the window has no such field.
    QLineEdit* edit1 = nullptr;
    QLineEdit* edit2 = nullptr;
};

}  // namespace vernolak

QTEST_MAIN(vernolak::WindowCommandsTest)
#include "window_commands_test.moc"
