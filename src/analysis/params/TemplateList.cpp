/*
 * Keeps two lists of template entries: all_ as read from the folder by load, and shown_ as
 * narrowed by grep. It renders shown_ into the numbered lines_ that the picker's list box shows.
 * load must come first, since it sets the folder and kind that removeEntry builds file paths from.
 * Every change to shown_ ends in display, which sorts and renumbers. The request methods check the
 * typed name, ask the user, and leave their answer in status_ and selName_ for the caller to read
 * after the picker closes.
 */
#include "analysis/params/TemplateList.h"

#include "analysis/params/Blanks.h"
#include "platform/ui/MessageBox.h"
#include "shared/text/TextHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kx {

namespace {

// "0001 | " is 7 characters, a "yyyy/MM/dd HH:mm:ss" date is 19, then " |  " is 4, so 7 + 19 + 4 =
// 30 characters come before the name.
constexpr qsizetype kNameColumn = 30;  // the name begins at the 31st character of a line

bool confirmed(const QString& question) {
    return ui::showMessage(question, ui::Buttons::OkCancel, ui::Icon::Question) == ui::Answer::Ok;
}

void critical(const QString& text) { ui::showMessage(text, ui::Buttons::Ok, ui::Icon::Critical); }

}  // namespace

void TemplateList::load(const QString& folder, const QString& kind) {
    folder_ = folder;
    kind_ = kind;
    all_.clear();
    shown_.clear();
    const QString suffix = QChar('.') + kind;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    // The cap counts only files that pass the suffix test, since only those are added to all_.
    while (it.hasNext() && all_.size() < kMaxEntries) {
        const QFileInfo fi = it.nextFileInfo();
        const QString fileName = fi.fileName();
        // The suffix test is case-sensitive, and a file named only ".T01" is skipped because its
        // template name would be empty.
        if (!fileName.endsWith(suffix) || fileName.size() <= suffix.size()) continue;
        const TemplateEntry e{fileName.chopped(suffix.size()),
                              fi.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))};
        shown_ << e;
        all_ << e;
    }
    // Any key other than "FNAME" sorts by date, so a fresh listing is in date order.
    display(QStringLiteral("DATET"));
}

void TemplateList::display(const QString& key) {
    QStringList names, dates;
    for (const auto& e : shown_) {
        names << e.name;
        dates << e.date;
    }
    const int n = static_cast<int>(shown_.size());
    // "FNAME" passes the names first and any other key passes the dates first; SP_Sort_Pair gets
    // both lists and n, and shown_ is then rebuilt from them in their new order.
    if (key == QLatin1String("FNAME"))
        SP_Sort_Pair(names, dates, n);
    else
        SP_Sort_Pair(dates, names, n);
    lines_.clear();
    for (int i = 0; i < n; ++i) {
        shown_[i] = TemplateEntry{names[i], dates[i]};
        // Entry 3, for example, gives "0003 | 2010/05/03 09:00:00 |  name".
        lines_ << QStringLiteral("%1 | %2 |  %3").arg(i + 1, 4, 10, QChar('0')).arg(dates[i], names[i]);
    }
}

// A line shorter than 31 characters gives an empty name.
QString TemplateList::nameOfLine(const QString& line) { return line.mid(kNameColumn); }

bool TemplateList::grepMatch(const QString& name, const QString& word1, const QString& word2, GrepMode mode) {
    // An empty word is contained in every name, so an empty first word matches all.
    const bool has1 = name.contains(word1, Qt::CaseSensitive);
    const bool has2 = name.contains(word2, Qt::CaseSensitive);
    switch (mode) {
        case GrepMode::And: return has1 && has2;
        case GrepMode::Or: return has1 || has2;
        case GrepMode::No: break;
    }
    // GrepMode::No looks at the first word only.
    return has1;
}

TemplateList::Next TemplateList::grep(const QString& word1, const QString& word2, GrepMode mode) {
    const QString w1 = trimHalfWidthBlanks(word1), w2 = trimHalfWidthBlanks(word2);
    // Returns before shown_ is touched, so a refused narrowing leaves the list as it was.
    if (mode != GrepMode::No && w2.isEmpty()) {
        ui::showMessage(QStringLiteral("条件を指定してください"));
        return Next::FocusWord2;
    }
    shown_.clear();
    // Filtering starts from all_, not shown_, so each narrowing replaces the last one instead of
    // narrowing it further; the result is resorted by date, which drops any name order.
    for (const auto& e : all_)
        if (grepMatch(e.name, w1, w2, mode)) shown_ << e;
    display(QStringLiteral("DATET"));
    return Next::Stay;
}

void TemplateList::grepOff() {
    if (all_.isEmpty() || shown_.isEmpty()) return;
    shown_ = all_;
    display(QStringLiteral("DATET"));
}

bool TemplateList::exists(const QString& name) const {
    const QString n = trimHalfWidthBlanks(name);
    // Only shown_ is searched, so a template hidden by the narrowing counts as absent for loading
    // and deleting.
    for (const auto& e : shown_)
        if (e.name == n) return true;
    return false;
}

// Sets next only when it returns true.
bool TemplateList::nameMissing(const QString& text, Next& next) const {
    if (trimHalfWidthBlanks(text).isEmpty()) {
        critical(QStringLiteral("設定して下さい"));
        next = Next::FocusName;
        return true;
    }
    if (!exists(text)) {
        critical(QStringLiteral("テンプレートにありません"));
        next = Next::FocusName;
        return true;
    }
    return false;
}

TemplateList::Next TemplateList::requestDelete(const QString& text) {
    Next next = Next::Stay;
    if (nameMissing(text, next)) return next;
    if (!confirmed(QStringLiteral("テンプレートから削除します。よろしいですか？"))) return Next::Stay;
    selName_ = trimHalfWidthBlanks(text);
    removeEntry(selName_);
    return Next::Stay;
}

void TemplateList::removeEntry(const QString& name) {
    // Only this line goes: the others keep their numbers until the next display.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        // Only the first line whose trimmed name part equals name is removed.
        if (trimHalfWidthBlanks(nameOfLine(lines_[i])) == name) {
            lines_.removeAt(i);
            break;
        }
    }
    // The name is one the listing found, so it names a file of this folder; a
    // file that is gone already or cannot be removed is simply left.
    QFile::remove(folder_ + name + QChar('.') + kind_);
    auto named = [&name](const TemplateEntry& e) { return e.name == name; };
    // The entry leaves both lists, so neither grepOff nor a later narrowing brings the deleted
    // template back.
    shown_.removeIf(named);
    all_.removeIf(named);
}

TemplateList::Next TemplateList::requestLoad(const QString& text) {
    Next next = Next::Stay;
    if (nameMissing(text, next)) return next;
    if (!confirmed(QStringLiteral("テンプレートから読み込みます。よろしいですか？"))) return Next::Stay;
    status_ = QStringLiteral("RE");
    selName_ = trimHalfWidthBlanks(text);
    // Close makes the picker accept, and status_ keeps "RE" because only cancel sets "NG" again.
    return Next::Close;
}

TemplateList::Next TemplateList::requestSave(const QString& text) {
    // Unlike load and delete, save does not require the name to be listed, so a new name and an
    // existing one are both accepted.
    const QString name = trimHalfWidthBlanks(text);
    if (name.isEmpty()) {
        critical(QStringLiteral("設定して下さい"));
        return Next::FocusName;
    }
    if (!isSafeName(name)) {
        critical(QStringLiteral("テンプレート名に使えない文字が含まれています"));
        return Next::FocusName;
    }
    if (!confirmed(QStringLiteral("テンプレートに保存します。いいですか？"))) return Next::Stay;
    status_ = QStringLiteral("WR");
    selName_ = name;
    return Next::Close;
}

void TemplateList::cancel() { status_ = QStringLiteral("NG"); }

bool TemplateList::isSafeName(const QString& name) {
    // "a..b", for example, is refused even though the two dots are not a folder step of their own.
    if (name.isEmpty() || name.contains(QLatin1String(".."))) return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // Code points below 0x20 and 0x7F are control characters.
        if (u < 0x20 || u == 0x7F) return false;
        if (QStringView(u"/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

}  // namespace kx
