#pragma once
// What the template picker does, without its window: the template files of
// one kind in the data folder, their sorted and narrowed list, and the load,
// save and delete requests with their messages. A template is a file of the
// data folder named after the template, with the kind ("T01", "F01", "F02")
// as its extension.

#include <QString>
#include <QStringList>

namespace kx {

struct TemplateEntry {
    QString name;
    QString date;  // last write, "YYYY/MM/DD HH:MM:SS"
    bool operator==(const TemplateEntry&) const = default;
};

class TemplateList {
public:
    static constexpr int kMaxEntries = 900;

    // Where the focus goes after a request, or that the picker is done.
    enum class Next { Stay, FocusName, FocusWord2, Close };
    enum class GrepMode { No, And, Or };

    // Lists the files of the folder whose extension is exactly the kind (at most
    // 900, in the order the file system gives them) into both lists, and
    // displays them newest first. folder ends with "/".
    void load(const QString& folder, const QString& kind);

    // Sorts the shown list ("FNAME" by name, anything else by date and time,
    // both descending) and numbers its lines anew.
    void display(const QString& key);

    // The lines of the list box: "0001 | 2010/05/03 09:00:00 |  name".
    const QStringList& lines() const { return lines_; }
    const QList<TemplateEntry>& shown() const { return shown_; }
    const QList<TemplateEntry>& all() const { return all_; }

    // The name part of a line (from its 31st character).
    static QString nameOfLine(const QString& line);

    // Narrows the shown list to the names containing the words (exact,
    // case- and width-sensitive). "かつ" or "または" without a second word only
    // shows a message.
    Next grep(const QString& word1, const QString& word2, GrepMode mode);
    static bool grepMatch(const QString& name, const QString& word1, const QString& word2, GrepMode mode);
    // The whole list again (nothing happens when either list is empty).
    void grepOff();

    // Is the name (blanks removed at both ends) in the shown list?
    bool exists(const QString& name) const;

    // The picker's buttons, with their checks, questions and messages. The
    // answer of a load or save is in status() and selectedName().
    Next requestDelete(const QString& text);
    Next requestLoad(const QString& text);
    Next requestSave(const QString& text);
    void cancel();

    // "RE" load, "WR" save, "NG" nothing chosen.
    const QString& status() const { return status_; }
    const QString& selectedName() const { return selName_; }
    void resetStatus() { status_ = QStringLiteral("NG"); }

    // Can the name become a file of the data folder? Refuses folder
    // separators, "..", control characters and characters a portable file
    // name cannot hold.
    static bool isSafeName(const QString& name);

private:
    void removeEntry(const QString& name);
    bool nameMissing(const QString& text, Next& next) const;

    QString folder_;
    QString kind_;
    QList<TemplateEntry> all_;
    QList<TemplateEntry> shown_;
    QStringList lines_;
    QString status_ = QStringLiteral("NG");
    QString selName_;
};

}  // namespace kx
