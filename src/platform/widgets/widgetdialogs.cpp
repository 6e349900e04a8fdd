/*
 * Answers the platform's message boxes and prompts with Qt dialogs. InstallWidgetDialogs registers
 * ShowWidgetMessageBox and AskWithWidgets as the handlers. The first builds a box from the bit
 * fields of the request's type and translates the clicked button back into an ID value; the second
 * picks a dialog by the request's kind and reports through the accepted flag whether the user gave
 * an answer. Query prompts are passed on to the handler stored by SetQueryDialog.
 */
#include "platform/widgets/widgetdialogs.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace platform {
namespace {

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

// The order of the list matters, because the default button is chosen by its position. An unlisted
// type gets a single Ok, so the list is not empty and index 0 exists.
QList<ButtonAnswer> ButtonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// An icon named in the type wins over the buttons: MB_YESNO with MB_ICONERROR is Critical, while
// MB_YESNO without an icon becomes a Question.
QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        // Every box shows what kind of message it is: a question when it asks, else a notice.
        switch (type & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
        case MB_OKCANCEL:
            return QMessageBox::Question;
        default:
            return QMessageBox::Information;
        }
    }
}

// Falls back from the request's own caption to the platform default, then to the application's
// display name.
QString CaptionOf(const MessageBoxRequest& request) {
    if (!request.caption.isEmpty())
        return request.caption;
    const QString caption = DefaultCaption();
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

int ShowWidgetMessageBox(const MessageBoxRequest& request) {
    const QList<ButtonAnswer> buttons = ButtonsOf(request.type);
    QMessageBox box(IconOf(request.type), CaptionOf(request), request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const ButtonAnswer& b : buttons)
        box.addButton(b.button);
    // The default button is a number in the bits above the lowest byte: MB_DEFBUTTON2 is 0x100,
    // which shifts to 1 and picks No for MB_YESNO. The minimum keeps the index inside the list, so
    // MB_DEFBUTTON3 (0x200, giving 2) on the same two buttons also ends at 1.
    const qsizetype defaultIndex = std::min<qsizetype>((request.type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[defaultIndex].button);
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const ButtonAnswer& b : buttons) {
        if (b.button == clicked)
            return b.answer;
    }
    // Closed with Escape or the window's close button.
    return CancellingAnswer(request.type);
}

PromptAnswer AskText(const PromptRequest& request, QLineEdit::EchoMode echo) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.label);
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(request.initialText);
    // QInputDialog offers no length limit, so it is set on the line edit inside. Zero or less
    // leaves Qt's default; with a limit of 8, an initial text of 10 characters is cut to 8.
    if (request.maxLength > 0) {
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMaxLength(request.maxLength);
    }
    PromptAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    // Acceptance comes from the dialog result alone, so an empty text confirmed with Ok still
    // counts as an answer.
    if (answer.accepted)
        answer.text = dialog.textValue();
    return answer;
}

// Meant for dialogs that return an empty string when cancelled: here empty text means not
// accepted, and the filter is then left out.
PromptAnswer Accepted(const QString& text, const QString& selectedFilter = {}) {
    PromptAnswer answer;
    answer.accepted = !text.isEmpty();
    answer.text = text;
    if (answer.accepted)
        answer.selectedFilter = selectedFilter;
    return answer;
}

// Returns a reference so that SetQueryDialog can assign through it; the handler is empty until
// then.
PromptHandler& QueryDialog() {
    static PromptHandler dialog;
    return dialog;
}

PromptAnswer AskWithWidgets(const PromptRequest& request) {
    QWidget* parent = QApplication::activeWindow();
    switch (request.kind) {
    case PromptKind::Password:
        return AskText(request, QLineEdit::Password);
    case PromptKind::Name:
        return AskText(request, QLineEdit::Normal);
    case PromptKind::OpenFile: {
        // Works in both directions: it preselects the requested filter and receives the one the
        // user ends with.
        QString selected = request.selectedFilter;
        const QString file = QFileDialog::getOpenFileName(parent, request.title, request.initialText,
                                                          request.filter, &selected);
        return Accepted(file, selected);
    }
    case PromptKind::SaveFile: {
        // The callers ask about overwriting themselves, with their own texts.
        QString selected = request.selectedFilter;
        const QString file =
            QFileDialog::getSaveFileName(parent, request.title, request.initialText, request.filter,
                                         &selected, QFileDialog::DontConfirmOverwrite);
        return Accepted(file, selected);
    }
    case PromptKind::Folder:
        return Accepted(QFileDialog::getExistingDirectory(parent, request.title, request.initialText));
    case PromptKind::Colour: {
        PromptAnswer answer;
        answer.colour = QColorDialog::getColor(request.initialColour, parent, request.title);
        // QColorDialog returns an invalid colour on cancel.
        answer.accepted = answer.colour.isValid();
        return answer;
    }
    case PromptKind::Query:
        // Without a stored handler the query gets a default answer instead of a call on an empty
        // function.
        return QueryDialog() ? QueryDialog()(request) : PromptAnswer{};
    case PromptKind::Font: {
        // A height of 12 pixels to start with; the size chosen is not part of the answer.
        QFont initial(request.initialText);
        initial.setPixelSize(12);
        // On cancel getFont returns the initial font, so only this flag tells a choice from a
        // cancel.
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent, request.title);
        return ok ? Accepted(font.family(), {}) : PromptAnswer{};
    }
    }
    return {};
}

} // namespace

void InstallWidgetDialogs() {
    SetMessageBoxHandler(ShowWidgetMessageBox);
    SetPromptHandler(AskWithWidgets);
}

// May come before or after InstallWidgetDialogs, since the handler is looked up at each query.
void SetQueryDialog(PromptHandler dialog) {
    QueryDialog() = std::move(dialog);
}

} // namespace platform
