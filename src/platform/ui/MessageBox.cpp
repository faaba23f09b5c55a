/*
 * Routes every message box through one replaceable handler. showMessage gives the message to an
 * installed handler, else to showQt. showQt first consults the end-to-end log named by the
 * environment, then gives the close answer when no QApplication exists, and only then shows a
 * QMessageBox. scriptedScreenAnswer and scriptedTextAnswer draw from the same log and answer list,
 * so boxes and screens take answers in the order they come up. ScriptedMessages installs a
 * recording handler for its lifetime and restores the previous one when destroyed.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace kx::ui {
namespace {

MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

QMessageBox::StandardButtons qtButtons(Buttons b) {
    switch (b) {
        case Buttons::Ok: return QMessageBox::Ok;
        case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
        case Icon::None: return QMessageBox::NoIcon;
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Any value other than the seven buttons maps to the close answer of the box's buttons.
Answer fromQt(int r, Buttons b) {
    switch (r) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Abort: return Answer::Abort;
        case QMessageBox::Ignore: return Answer::Ignore;
        default: return closeAnswer(b);
    }
}

// When the suite's programs run under an end-to-end test, the test names a log
// file in KX_MESSAGE_LOG: each message is appended to it (UTF-8, one line, its
// carriage returns written as "\r") and answered from KX_MESSAGE_ANSWERS
// ("Yes,No,Ok", used in turn; the close answer once they run out). The office
// guard's screen and the password dialog take their turns in the same log
// and answers. The answer comes as it was written, trimmed.
std::optional<QString> nextLoggedAnswer(const QString& text) {
    // Both statics read the environment once per process. The answer list is then consumed across
    // all calls, so the order of messages decides which answer each gets.
    static const QString logPath = qEnvironmentVariable("KX_MESSAGE_LOG");
    if (logPath.isEmpty()) return std::nullopt;
    static QStringList answers =
        qEnvironmentVariable("KX_MESSAGE_ANSWERS").split(QChar(','), Qt::SkipEmptyParts);
    QFile f(logPath);
    // A log that cannot be opened is passed over, but an answer is still taken, so later answers
    // stay in step.
    if (f.open(QIODevice::Append)) {
        f.write(QString(text).replace(QChar('\r'), QStringLiteral("\\r")).toUtf8() + '\n');
    }
    // Once the list runs out the result is an empty string, not nothing, so the caller still
    // counts as scripted and falls back to its own default.
    return answers.isEmpty() ? QString() : answers.takeFirst().trimmed();
}

// Returns false only when no log is named. An empty or unknown word leaves the close answer of the
// box's buttons.
bool logged(const Message& m, Answer& answer) {
    std::optional<QString> a = nextLoggedAnswer(m.text);
    if (!a) return false;
    *a = a->toLower();
    answer = closeAnswer(m.buttons);
    if (*a == QLatin1String("yes"))
        answer = Answer::Yes;
    else if (*a == QLatin1String("no"))
        answer = Answer::No;
    else if (*a == QLatin1String("ok"))
        answer = Answer::Ok;
    else if (*a == QLatin1String("cancel"))
        answer = Answer::Cancel;
    else if (*a == QLatin1String("retry"))
        answer = Answer::Retry;
    else if (*a == QLatin1String("abort"))
        answer = Answer::Abort;
    else if (*a == QLatin1String("ignore"))
        answer = Answer::Ignore;
    return true;
}

Answer showQt(const Message& m) {
    if (Answer a; logged(m, a)) return a;
    // With no application object no box can be shown, so the message gets the close answer.
    if (!qApp) return closeAnswer(m.buttons);
    // The program's name is the title, and each carriage return becomes a line feed so the Qt box
    // breaks the line there.
    QMessageBox box(qtIcon(m.icon), QApplication::applicationName(),
                    QString(m.text).replace(QChar('\r'), QChar('\n')), qtButtons(m.buttons),
                    QApplication::activeWindow());
    return fromQt(box.exec(), m.buttons);
}

}  // namespace

std::optional<QString> scriptedScreenAnswer(const QString& text) {
    const std::optional<QString> a = nextLoggedAnswer(text);
    if (!a) return std::nullopt;
    return a->toLower();
}

std::optional<TextAnswer> scriptedTextAnswer(const QString& text) {
    const std::optional<QString> a = nextLoggedAnswer(text);
    if (!a) return std::nullopt;
    // An answer without a leading "=", an empty one included, is a cancel, and "=abc" types "abc".
    if (!a->startsWith(QChar('='))) return TextAnswer{};
    return TextAnswer{a->mid(1)};
}

// The three sets with a Cancel button close as Cancel, YesNo closes as No and AbortRetryIgnore as
// Abort.
Answer closeAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::AbortRetryIgnore: return Answer::Abort;
        default: return Answer::Cancel;
    }
}

Answer showMessage(const QString& text, Buttons buttons, Icon icon) {
    Message m{text, buttons, icon};
    if (handler()) return handler()(m);
    return showQt(m);
}

MessageHandler setMessageHandler(MessageHandler h) {
    MessageHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

ScriptedMessages::ScriptedMessages() {
    // The lambda captures this, and the destructor restores the previous handler, so instances
    // must end in reverse order of creation.
    previous_ = setMessageHandler([this](const Message& m) {
        shown_.push_back(m);
        if (answers_.isEmpty()) return closeAnswer(m.buttons);
        return answers_.takeFirst();
    });
}

ScriptedMessages::~ScriptedMessages() { setMessageHandler(std::move(previous_)); }

QStringList ScriptedMessages::texts() const {
    QStringList r;
    for (const auto& m : shown_)
        r << m.text;
    return r;
}

}  // namespace kx::ui
