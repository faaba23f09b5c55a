/*
 * Plays scripted input into the running program. keyScriptItems splits a line into items: quoted
 * text, @name for a click, or a key name, with any word repeatable as word*N. A Player plays one
 * item per zero-timer turn, sending synthetic key or mouse events to the window that would take
 * input now. playKeys waits for the script in a local event loop and reports whether it succeeded;
 * startKeyScript takes the line for a program out of the file named by KX_KEY_SCRIPT and plays it
 * without waiting.
 */
#include "shared/ui/KeyScript.h"

#include "platform/io/WholeFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kx::ui {
namespace {

// A named key: its Qt key code, the text its event carries and its modifiers.
struct NamedKey {
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

const QHash<QString, NamedKey>& namedKeys() {
    static const QHash<QString, NamedKey> keys = [] {
        QHash<QString, NamedKey> k;
        // F1 to F12 carry no text.
        for (int i = 1; i <= 12; ++i)
            k.insert(QStringLiteral("F%1").arg(i), {Qt::Key_F1 + i - 1, {}, Qt::NoModifier});
        k.insert(QStringLiteral("Escape"), {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier});
        k.insert(QStringLiteral("Tab"), {Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier});
        // Backtab goes with Shift, as a real Shift+Tab would.
        k.insert(QStringLiteral("Backtab"), {Qt::Key_Backtab, {}, Qt::ShiftModifier});
        k.insert(QStringLiteral("Up"), {Qt::Key_Up, {}, Qt::NoModifier});
        k.insert(QStringLiteral("Down"), {Qt::Key_Down, {}, Qt::NoModifier});
        k.insert(QStringLiteral("Left"), {Qt::Key_Left, {}, Qt::NoModifier});
        k.insert(QStringLiteral("Right"), {Qt::Key_Right, {}, Qt::NoModifier});
        k.insert(QStringLiteral("Space"), {Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier});
        k.insert(QStringLiteral("Return"), {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier});
        // Enter carries the keypad modifier, like the keypad's own key.
        k.insert(QStringLiteral("Enter"), {Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier});
        return k;
    }();
    return keys;
}

// The window a user's input would reach now: a modal dialog first, then the
// active window, then the newest visible window.
QWidget* activeTarget() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    const auto tops = QApplication::topLevelWidgets();
    // The list is scanned from its end, and hidden windows are passed over.
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if ((*it)->isVisible() && (*it)->isWindow()) return *it;
    return nullptr;
}

QWidget* focusTarget() {
    QWidget* w = activeTarget();
    if (!w) return nullptr;
    QWidget* f = w->focusWidget();
    // With no focused control the window itself gets the keys.
    return f ? f : w;
}

bool sendKey(int key, const QString& text, Qt::KeyboardModifiers mods) {
    // A key may close and delete the target, for example Escape pressing a cancel button; the
    // QPointer then stops the later events, and the key still counts as sent.
    QPointer<QWidget> target = focusTarget();
    if (!target) return false;
    // The order of a typed key: the shortcut check, the press, the release.
    QKeyEvent over(QEvent::ShortcutOverride, key, mods, text);
    QCoreApplication::sendEvent(target, &over);
    if (!target) return true;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    if (!target) return true;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
    return true;
}

bool typeText(const QString& text) {
    // One event goes out per code point, so a character outside the basic plane is not split in
    // two.
    for (const uint cp : text.toUcs4()) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        // Only ASCII letters and digits get a key code, upper-cased as Qt's codes are, so 'a'
        // gives Qt::Key_A; any other character goes with key 0 and only its text.
        const int key = cp < 0x80 && QChar(cp).isLetterOrNumber() ? int(QChar(cp).toUpper().unicode()) : 0;
        if (!sendKey(key, ch, Qt::NoModifier)) return false;
    }
    return true;
}

bool clickNamed(const QString& name) {
    QWidget* window = activeTarget();
    if (!window) return false;
    // The window itself may be the named control; otherwise findChild searches all descendants and
    // takes the first match.
    QWidget* control = window->objectName() == name ? window : window->findChild<QWidget*>(name);
    // A missing or hidden control fails the item, which ends the script.
    if (!control || !control->isVisible()) return false;
    QPointer<QWidget> c = control;
    // Press and release land at the centre, and the release reports no button held. Because it
    // falls inside the control, ClickableLabel counts it as a click.
    const QPointF local = QRectF(c->rect()).center();
    const QPointF global = c->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(c, &press);
    if (!c) return true;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(c, &release);
    return true;
}

bool playItem(const QString& item) {
    // The quotes are cut off as the first and last characters; keyScriptItems keeps both on every
    // quoted item.
    if (item.startsWith(QChar('"'))) return typeText(item.mid(1, item.size() - 2));
    if (item.startsWith(QChar('@'))) return clickNamed(item.mid(1));
    const auto it = namedKeys().constFind(item);
    // An unknown key name fails the item.
    return it != namedKeys().constEnd() && sendKey(it->key, it->text, it->modifiers);
}

// Plays the items one by one, each from a zero timer, so it runs once the
// events of the item before have been served, in whatever event loop is
// running then (a modal dialog's included).
class Player : public QObject {
public:
    Player(QStringList items, QObject* parent) : QObject(parent), items_(std::move(items)) {}
    std::function<void(bool)> done;
    void start() {
        // The first item plays from the event loop, so start returns before it runs.
        QTimer::singleShot(0, this, [this] { next(); });
    }

private:
    void next() {
        if (pos_ >= items_.size()) {
            finish(true);
            return;
        }
        // A failing item ends the script with false, and the items after it are dropped.
        if (!playItem(items_[pos_++])) {
            finish(false);
            return;
        }
        QTimer::singleShot(0, this, [this] { next(); });
    }
    void finish(bool ok) {
        if (done) done(ok);
        // done runs before the deletion, so it may quit a loop while the player still exists.
        deleteLater();
    }
    QStringList items_;
    qsizetype pos_ = 0;
};

}  // namespace

QStringList keyScriptItems(const QString& line, bool* ok) {
    QStringList items;
    bool good = true;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Whitespace separates items.
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == QChar('"')) {
            // Quoted text may hold spaces; there is no escape for a quote inside it.
            const qsizetype close = line.indexOf(QChar('"'), i + 1);
            if (close < 0) {
                // An unclosed quote fails the whole line.
                good = false;
                break;
            }
            items << line.mid(i, close - i + 1);
            i = close + 1;
            continue;
        }
        qsizetype e = i;
        while (e < n && !line[e].isSpace())
            ++e;
        const QString word = line.mid(i, e - i);
        i = e;
        const qsizetype star = word.indexOf(QChar('*'));
        // "Tab*3" gives three "Tab" items and "Tab*0" gives none. A star in front ("*3") leaves
        // the word as it is, and a bad or negative count fails the line.
        if (star > 0) {
            bool numberOk = false;
            const int times = word.mid(star + 1).toInt(&numberOk);
            if (!numberOk || times < 0) {
                good = false;
                break;
            }
            for (int t = 0; t < times; ++t)
                items << word.left(star);
        } else {
            items << word;
        }
    }
    if (ok) *ok = good;
    // On failure the list is empty and *ok is false.
    return good ? items : QStringList();
}

bool playKeys(const QString& line) {
    bool parsed = false;
    const QStringList items = keyScriptItems(line, &parsed);
    if (!parsed) return false;
    // A local loop makes playKeys return only when the script is done, while events, modal
    // dialogs' included, still run.
    QEventLoop loop;
    bool result = false;
    bool finished = false;
    auto* player = new Player(items, qApp);
    // The callback writes to the locals above, and the loop keeps them alive until it quits.
    player->done = [&](bool ok) {
        result = ok;
        finished = true;
        loop.quit();
    };
    player->start();
    if (!finished) loop.exec();
    return result;
}

QString takeKeyScriptLine(const QString& scriptPath, const QString& programId) {
    QFile f(scriptPath);
    // An unreadable file gives an empty line, so nothing plays.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QChar('\n'));
    f.close();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(QChar(':'));
        // Lines read "programId: items"; the id is compared trimmed, and the first matching line
        // is taken.
        if (colon < 0 || lines[i].left(colon).trimmed() != programId) continue;
        const QString items = lines[i].mid(colon + 1).trimmed();
        // The taken line is removed and the file written back, so each line plays once and the
        // other lines stay for later runs.
        lines.removeAt(i);
        io::writeWholeFile(scriptPath, lines.join(QChar('\n')).toUtf8());
        return items;
    }
    return {};
}

void startKeyScript(const QString& programId) {
    // Without the variable there is no script.
    const QString path = qEnvironmentVariable("KX_KEY_SCRIPT");
    if (path.isEmpty()) return;
    const QString line = takeKeyScriptLine(path, programId);
    bool parsed = false;
    const QStringList items = keyScriptItems(line, &parsed);
    if (line.isEmpty() || !parsed) return;
    // The player is not waited for: it belongs to qApp and deletes itself when done.
    auto* player = new Player(items, qApp);
    player->start();
}

}  // namespace kx::ui
