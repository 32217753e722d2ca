#include "ui/qt/main_window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <vector>

#include "ui/qt/user_dialogs.h"
#include "window/window_layout.h"

namespace vernolak {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont WindowFont() {
    const FontRequest& request = MainWindowFont();
    // The face the layout was made with first, then its fallbacks; the style
    // hint covers systems with none of them. Qt has no character set to ask
    // for: it picks a face that has the characters of the text.
    QStringList families{FromUtf8(request.face)};
    for (const std::string_view face : request.fallbackFaces) families << FromUtf8(face);
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // The table asks for the em height in pixels as a negative height, which
    // is what a pixel size is here; the line height comes on top.
    font.setPixelSize(-request.height);
    return font;
}

QPlainTextEdit* MakeNotes(const QString& text, QWidget* parent) {
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A text box of the platform keeps about two pixels from its border; the
    // notes' lines were broken to fit that width.
    memo->document()->setDocumentMargin(2);
    return memo;
}

QWidget* MakeControl(const ControlLayout& layout, QWidget* parent) {
    const QString text = FromUtf8(layout.text);
    QWidget* control = nullptr;
    switch (layout.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(text, parent);
            label->setTextFormat(Qt::PlainText);
            control = label;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            // A path field has no length limit of its own (the toolkit's
            // default would cut pasted text at 32767 characters).
            edit->setMaxLength(std::numeric_limits<int>::max());
            control = edit;
            break;
        }
        case ControlKind::Memo:
            control = MakeNotes(text, parent);
            break;
        case ControlKind::Button:
            control = new QPushButton(text, parent);
            break;
    }
    control->setObjectName(FromUtf8(layout.name));
    control->setGeometry(layout.left, layout.top, layout.width, layout.height);
    if (layout.bold) {
        QFont bold = parent->font();
        bold.setBold(true);
        control->setFont(bold);
    }
    // A control with a place in the Tab cycle but no stop there (the notes)
    // still takes the focus from a click, so that its text can be copied.
    control->setFocusPolicy(layout.tabStop         ? Qt::StrongFocus
                            : layout.tabOrder >= 0 ? Qt::ClickFocus
                                                   : Qt::NoFocus);
    return control;
}

template <typename Control>
Control* Find(const QWidget* window, std::string_view name) {
    auto* control = window->findChild<Control*>(FromUtf8(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr)
        qFatal("the layout has no control %s", FromUtf8(name).toUtf8().constData());
    return control;
}

}  // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs),
      commands_(*this) {
    const WindowFrame& frame = MainWindowFrame();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FromUtf8(frame.title));
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(frame.clientWidth, frame.clientHeight);
    move(frame.left, frame.top);  // the outer corner, frame included

    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const ControlLayout& layout : MainWindowControls()) {
        QWidget* control = MakeControl(layout, this);
        if (layout.tabStop) tabStops.emplace_back(layout.tabOrder, control);
    }
    std::sort(tabStops.begin(), tabStops.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    }

    Edit1 = Find<QLineEdit>(this, "Edit1");
    Label1 = Find<QLabel>(this, "Label1");
    Memo1 = Find<QPlainTextEdit>(this, "Memo1");
    Button1 = Find<QPushButton>(this, "Button1");
    Button2 = Find<QPushButton>(this, "Button2");
    Edit2 = Find<QLineEdit>(this, "Edit2");
    Button3 = Find<QPushButton>(this, "Button3");
    Button4 = Find<QPushButton>(this, "Button4");
    Label2 = Find<QLabel>(this, "Label2");
    Label3 = Find<QLabel>(this, "Label3");
    OpenDialog1 = MakeFileDialog(this, {&OpenDialogSettings(), {}, {}});
    SaveDialog1 = MakeFileDialog(this, {&SaveDialogSettings(), {}, {}});

    connect(Button1, &QPushButton::clicked, this, [this] { commands_.Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { commands_.Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { commands_.Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { commands_.Button4Click(); });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) commands_.FormShow();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) commands_.RegionalSettingsChanged();
    QWidget::changeEvent(event);
}

QLineEdit* TForm1::Field(PathField field) const {
    return field == PathField::Input ? Edit1 : Edit2;
}

std::string TForm1::FieldText(PathField field) {
    return QFile::encodeName(Field(field)->text()).toStdString();
}

void TForm1::SetFieldText(PathField field, const std::string& text) {
    Field(field)->setText(QFile::decodeName(QByteArray::fromStdString(text)));
}

void TForm1::FocusField(PathField field) {
    QLineEdit* edit = Field(field);
    // Select the whole text here rather than on the focus event: after a
    // message box the window may still be inactive, and the focus then
    // arrives only with its activation, which keeps the selection as it was.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void TForm1::Beep() { dialogs_.Beep(); }

void TForm1::ShowMessageBox(const std::string& text, MessageKind kind) {
    dialogs_.ShowMessageBox(this, QString::fromStdString(text), kind);
}

void TForm1::ShowErrorBox(const std::string& text) {
    dialogs_.ShowErrorBox(this, QString::fromStdString(text));
}

std::optional<std::string> TForm1::RunFileDialog(const FileDialogRequest& request) {
    // Each use starts from a new dialog, preset from the request alone: a
    // used dialog keeps the name it was given, and an empty name cannot
    // clear it.
    QFileDialog*& dialog = request.settings->forSaving ? SaveDialog1 : OpenDialog1;
    delete dialog;
    dialog = nullptr;
    dialog = MakeFileDialog(this, request);
    const std::optional<QString> chosen = dialogs_.RunFileDialog(*dialog);
    if (!chosen) return std::nullopt;
    return QFile::encodeName(QDir::toNativeSeparators(*chosen)).toStdString();
}

void TForm1::CloseWindow() { close(); }

}  // namespace vernolak
