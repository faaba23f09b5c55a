#pragma once
// The frame every workbook tool stands on: the common controls of its main
// screen, the panels and keys, the book list or the name box, the record's
// load and save around the start and the hand-back, and the program's start.
// A tool derives its screen from ToolScreen, adds its own controls, calls
// finishFrame() and fills in the hooks.

#include "shared/ui/Twips.h"
#include "tools/frame/BookList.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace kx::controls {
class ImText;
}
namespace kx::ui {
class ClickableLabel;
class FunctionKeys;
}  // namespace kx::ui

namespace kx::tools {

// The title line and the run button's caption of each tool.
struct ToolCaptions {
    QString title;
    QString run;
};
ToolCaptions toolCaptions(const QString& toolId);

// What a tool's screen has of the frame.
struct FramePieces {
    bool hardCopy = true;  // imgHDCopy
    bool panels = true;    // pnlOUT and pnlDEBUG shown by the system record, toggled by a click
    bool runInPicRun = true;
};

// The first failing check of a book list, or none: more than 64 books, no
// book, or the first book from the top that does not exist (*culprit is its line).
QString checkBooks(const QStringList& lines, int* culprit);

class ToolScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 11880;
    static constexpr int kHeight = 9000;

    ToolScreen(const QString& toolId, const QString& screenId, FramePieces pieces = {},
               QWidget* parent = nullptr);

    QWidget* Picture4;
    QLabel* Label6_1;
    QWidget* picRUN;
    QPushButton* cmdF12;
    QWidget* picExit;
    QPushButton* cmdEsc;
    QWidget* pnlDEBUG;
    QLabel* Label4;
    QWidget* pnlOUT;
    QLabel* Label2_1;
    QLabel* lblOUT;
    QStatusBar* stb_Guaid;
    ui::ClickableLabel* imgHDCopy = nullptr;

    // The book list (after addBookList).
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdF6 = nullptr;
    // The name box (after addNameBox).
    controls::ImText* nameBox = nullptr;
    QPushButton* cmdF9 = nullptr;

    QString toolId() const { return toolId_; }
    ui::FunctionKeys* keys() const { return keys_; }
    // The record file: the tools' data folder and the given name.
    QString recordPath() const;

    const BookList& books() const { return books_; }
    void setBooks(const QStringList& paths);
    void addBook(const QString& path);
    void removeBook(int line);
    void clearBooks();
    QString booksFolder() const { return booksFolder_; }
    void setBooksFolder(const QString& folder) { booksFolder_ = folder; }
    // The list from a record's book entries; the first book's folder is where F6 opens.
    void setBooksFromRecord(const QByteArray& rec, int offset);
    void setBooksFromLines(const QStringList& lines);
    QString fileFolder() const { return fileFolder_; }
    void setFileFolder(const QString& folder) { fileFolder_ = folder; }

    // The frame's procedures; a tool fills in the record, the check and the job.
    virtual QString recordFileName() const { return toolId_ + QStringLiteral(".PRM"); }
    virtual void SP_Prm_Load() {}
    virtual void SP_Prm_Save() {}
    virtual QString SP_Input_Check() { return QStringLiteral("OK"); }
    // Takes the screen out of the user's hands before the job (the default hides it).
    virtual void SP_Screen_Away() { hide(); }
    virtual void SP_Job_Start() {}
    void SP_Tool_Run();
    void SP_Tool_Close();
    void SP_Form_Unload();
    void SP_Tool_Exit();
    void SP_Tool_ExitNoEnd();

    void SP_Browse_Books();
    void SP_Browse_File(const QString& pattern);
    void SP_Browse_OutBook();

    // The book-list check with its message; the culprit's line is selected.
    QString checkBookList();

    // True once a hand-back has begun: further keys do nothing.
    bool handingBack() const { return handingBack_; }

protected:
    // The frame "対象ブック" with List1, Command1, Command2 and cmdF6.
    QGroupBox* addBookList(const char* frameName, const ui::TwipsRect& r);
    // The name box and cmdF9 inside parent.
    void addNameBox(QWidget* parent, const char* boxName, const ui::TwipsRect& box,
                    const ui::TwipsRect& button);
    // Once the tool's controls exist: keys, centring and the panels.
    void finishFrame();
    void mousePressEvent(QMouseEvent* event) override;

private:
    void handBack(bool end);
    void showBookLines();

    QString toolId_;
    FramePieces pieces_;
    ui::FunctionKeys* keys_ = nullptr;
    BookList books_;
    QString booksFolder_;
    QString fileFolder_;
    bool running_ = false;
    bool handingBack_ = false;
};

// The program's start: events, the start check of the tools' family, the
// screen with cmdF12 disabled until the record is loaded, then the event
// loop. Returns the exit code.
int Main(const QString& toolId, const std::function<ToolScreen*()>& makeScreen);
// The part of Main after the start check: the record into the screen and the
// screen shown, ready for the user.
void SP_Screen_Start(ToolScreen* screen);

}  // namespace kx::tools
