// The window as the user meets it: every control of the layout tables in its
// place with its text, the frame, font and scaling, keyboard focus, the ways
// to close it, and the icon.
#include "ui/qt/main_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "ui/qt/program_start.h"
#include "ui/qt/user_dialogs.h"
#include "window/window_layout.h"

namespace vernolak {
namespace {

// Answers like a user who cancels everything; these tests run no command
// that asks.
class SilentDialogs final : public UserDialogs {
  public:
    // Every box is silent and every file dialog is cancelled.
    void Beep() override {}
    void ShowMessageBox(QWidget*, const QString&, MessageKind) override {}
    void ShowErrorBox(QWidget*, const QString&) override {}
    std::optional<QString> RunFileDialog(QFileDialog&) override { return std::nullopt; }
};

// Uses the explicit size, so the view needs no terminating null.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The four classes are unrelated, so the order of the tests does not matter; any other widget
// gives nullopt, which equals no layout kind.
std::optional<ControlKind> KindOf(const QWidget* control) {
    if (qobject_cast<const QLabel*>(control)) return ControlKind::Label;
    if (qobject_cast<const QLineEdit*>(control)) return ControlKind::Edit;
    if (qobject_cast<const QPlainTextEdit*>(control)) return ControlKind::Memo;
    if (qobject_cast<const QPushButton*>(control)) return ControlKind::Button;
    return std::nullopt;
}

// Other widgets give a marker text that matches no layout entry.
QString TextOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return memo->toPlainText();
    }
    return QStringLiteral("<no text>");
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Each test gets a new window that is shown and active before focus or keys are checked.
    void init() {
        window.reset(new TForm1(dialogs));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.data()));
    }
    void cleanup() { window.reset(); }

    // Every control of the layout table, and no other, is there as the table
    // says, in the window's font.
    void controlsAreBuiltFromTheLayout() {
        // Only direct children are counted, leaving out file dialogs, so any extra widget or a
        // missing control changes the count.
        const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        int controls = 0;
        for (const QWidget* child : children) {
            if (!qobject_cast<const QFileDialog*>(child)) ++controls;
        }
        // Cast so that both sides of QCOMPARE have the same type.
        QCOMPARE(controls, qsizetype(MainWindowControls().size()));

        for (const ControlLayout& layout : MainWindowControls()) {
            const QString name = FromUtf8(layout.name);
            const QWidget* control = window->findChild<QWidget*>(name);
            // The control's name is printed when the check fails.
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(KindOf(control) == layout.kind, qPrintable(name));
            QCOMPARE(control->geometry(),
                     QRect(layout.left, layout.top, layout.width, layout.height));
            QCOMPARE(TextOf(control), FromUtf8(layout.text));
            QCOMPARE(control->font().bold(), layout.bold);
            // The table keeps the font height negated; each control's pixel size must be its
            // negation.
            QCOMPARE(control->font().pixelSize(), -MainWindowFont().height);
            QCOMPARE(control->font().families(), window->font().families());
            // Tab stops take the focus from the keyboard; the notes only from
            // a click, so that their text can be copied; labels never.
            const Qt::FocusPolicy focus = layout.tabStop                     ? Qt::StrongFocus
                                          : layout.kind == ControlKind::Memo ? Qt::ClickFocus
                                                                             : Qt::NoFocus;
            QCOMPARE(control->focusPolicy(), focus);
        }
    }

    // Each path field must keep all 40000 characters.
    void pathFieldsHaveNoLengthLimit() {
        // Longer than the toolkit's default limit of 32767 characters.
        const QString longPath = QString(40000, QLatin1Char('a'));
        for (const char* name : {"Edit1", "Edit2"}) {
            auto* field = window->findChild<QLineEdit*>(QLatin1String(name));
            QVERIFY(field);
            field->setText(longPath);
            // A truncated text would come back shorter than the path that was set.
            QCOMPARE(field->text().size(), longPath.size());
        }
    }

    void windowHasItsFixedFrameAndFont() {
        const WindowFrame& frame = MainWindowFrame();
        const QSize size(frame.clientWidth, frame.clientHeight);
        QCOMPARE(window->windowTitle(), FromUtf8(frame.title));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(window->size(), size);
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        QCOMPARE(window->pos(), QPoint(frame.left, frame.top));
        const Qt::WindowFlags flags = window->windowFlags();
        // A close button but no minimise or maximise button.
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // The background is filled with the button colour of the palette.
        QCOMPARE(window->backgroundRole(), QPalette::Button);
        QVERIFY(window->autoFillBackground());

        // QT_SCALE_FACTOR=2 is set for this test: pixels must stay pixels.
        QCOMPARE(window->devicePixelRatio(), 1.0);
        // The native window is checked too.
        QCOMPARE(window->windowHandle()->devicePixelRatio(), 1.0);

        // The requested face or one of its fallbacks, in that order of
        // preference, at the em height of the request.
        const FontRequest& request = MainWindowFont();
        // The expected family list is the requested face followed by its fallbacks, in the table's
        // order.
        QStringList faces{FromUtf8(request.face)};
        for (const std::string_view fallback : request.fallbackFaces) faces << FromUtf8(fallback);
        QCOMPARE(window->font().families(), faces);
        const QFontInfo face(window->font());
        // QFontInfo gives the font actually resolved, which must be 17 pixels.
        QCOMPARE(face.pixelSize(), 17);
        QVERIFY2(faces.contains(face.family()),
                 qPrintable(face.family() + QStringLiteral(" is no Japanese proportional face")));
        // The resolved face must be proportional, not fixed pitch.
        QVERIFY(!face.fixedPitch());
    }

    void notesAreReadOnlyAndFitTheirBox() {
        const auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Each of the six lines fits the box's width: none wraps again.
        const QTextDocument* notes = memo->document();
        // Six blocks, each laid out as one line, so with wrapping on at the widget width no line
        // is too wide for the box.
        QCOMPARE(notes->blockCount(), 6);
        for (QTextBlock line = notes->begin(); line.isValid(); line = line.next()) {
            QVERIFY2(line.layout()->lineCount() == 1, qPrintable(line.text()));
        }
    }

    void tabCyclesThroughTheControlsAndSkipsTheNotes() {
        // Edit1 holds the focus when the window opens.
        QCOMPARE(FocusName(), QStringLiteral("Edit1"));
        // Tab visits six controls and wraps back to Edit1; Memo1 never appears in either
        // direction.
        const QStringList forward = {"Button1", "Button2", "Edit2", "Button3", "Button4", "Edit1"};
        for (const QString& next : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(FocusName(), next);
        }
        const QStringList backward = {"Button4", "Button3", "Edit2", "Button2", "Button1", "Edit1"};
        for (const QString& next : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(FocusName(), next);
        }
    }

    void keyboardFocusSelectsTheWholeField() {
        // The guarded pointers become null if a field is deleted.
        QPointer<QLineEdit> edit1 = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QPointer<QLineEdit> edit2 = window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        edit1->setText(QStringLiteral("C:/dwg/plan"));
        edit2->setText(QStringLiteral("C:/dwg/out"));
        // Both selections are cleared so that any selection seen afterwards comes from the focus
        // change.
        edit1->deselect();
        edit2->deselect();

        // From Edit1, three tabs pass Button1 and Button2 to land on Edit2.
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit2.data());
        QCOMPARE(edit2->selectedText(), QStringLiteral("C:/dwg/out"));

        // Three back tabs from Edit2 return through Button2 and Button1 to Edit1.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QCOMPARE(QApplication::focusWidget(), edit1.data());
        QCOMPARE(edit1->selectedText(), QStringLiteral("C:/dwg/plan"));
    }

    void closingEndsTheProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("exit button") << QStringLiteral("click");
        QTest::newRow("Alt+X") << QStringLiteral("mnemonic");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    void closingEndsTheProgram() {
        QFETCH(QString, how);
        auto* exitButton = window->findChild<QPushButton*>(QStringLiteral("Button4"));
        // The action runs from a zero timer, so it happens inside the event loop that exec starts
        // below; capturing by reference holds because exec returns before the locals go.
        QTimer::singleShot(0, window.data(), [&] {
            if (how == QStringLiteral("click")) {
                QTest::mouseClick(exitButton, Qt::LeftButton);
            } else if (how == QStringLiteral("mnemonic")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
            } else {
                // Closes the native window, as the system close box does.
                window->windowHandle()->close();
            }
        });
        // Ends a loop that the window failed to end, with another code.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);

        // Only the window's own ending of the loop gives 0.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!window->isVisible());
    }

    void iconIs32PixelsIn16Colours() {
        // Each of the 32 by 32 pixels is counted; more than two colours rules out a blank or
        // two-tone icon, and at most sixteen are allowed.
        const QImage icon = MainIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
        }
        QVERIFY(colours.size() > 2);
        QVERIFY(colours.size() <= 16);
    }

  private:
    QString FocusName() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("<none>");
    }

    // Declared before the window, so the window is destroyed first and never outlives its dialogs.
    SilentDialogs dialogs;
    QScopedPointer<TForm1> window;
};

}  // namespace vernolak

int main(int argc, char* argv[]) {
    // Runs before the application object is created, since windowHasItsFixedFrameAndFont expects a
    // device pixel ratio of 1 under QT_SCALE_FACTOR=2.
    vernolak::DisableScreenScaling();
    QApplication application(argc, argv);
    vernolak::MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
