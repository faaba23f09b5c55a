#pragma once
// Every message box of the suite goes through here. The product shows a Qt
// message box without a title of its own (the program's title shows); tests
// install a handler that reads the text and gives the answer.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace kx::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

using MessageHandler = std::function<Answer(const Message&)>;

// Shows a message and returns the button the user pressed. A message of two
// lines joins them with a lone carriage return, as the suite always has; the
// Qt box shows it as a line break.
Answer showMessage(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

// The answer a box gives when it is closed without pressing a button.
Answer closeAnswer(Buttons buttons);

// Replaces the handler (nullptr restores the Qt message box); returns the old one.
MessageHandler setMessageHandler(MessageHandler handler);

// A screen of ours that asks like a message box (the office guard's) under an
// end-to-end test: its text goes to the message log and the next answer of
// KX_MESSAGE_ANSWERS comes back in lower case (empty once they run out), in
// turn with the message boxes. Nothing when no log is named: show the screen.
std::optional<QString> scriptedScreenAnswer(const QString& text);

// A screen of ours that asks for a text (the password dialog) under an
// end-to-end test, in turn with the message boxes: its text goes to the
// message log, and an answer "=<text>" of KX_MESSAGE_ANSWERS types the text
// and presses OK; any other answer, or none left, is キャンセル (nothing).
// Nothing at all when no log is named: show the screen.
struct TextAnswer {
    std::optional<QString> typed;  // nothing: キャンセル
};
std::optional<TextAnswer> scriptedTextAnswer(const QString& text);

// A handler for tests: records every message and answers from a queue
// (the box's close answer once the queue is empty). Installs itself while it lives.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(Answer a) { answers_.push_back(a); }
    const QList<Message>& shown() const { return shown_; }
    QStringList texts() const;
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); }

private:
    QList<Message> shown_;
    QList<Answer> answers_;
    MessageHandler previous_;
};

}  // namespace kx::ui
