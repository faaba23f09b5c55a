/*
 * Builds the main screen shared by the workbook tools and drives their run and hand-back. The
 * constructor lays out the title band, the output and debug panels, the bottom bar with ESC and
 * the run button, and the status bar. A derived tool adds its own controls, may call addBookList
 * or addNameBox, and must call finishFrame afterwards to bind keys and show panels. books_ holds
 * the book list and List1 mirrors it line for line. A run goes SP_Input_Check, SP_Screen_Away,
 * SP_Job_Start, and a hand-back saves the record before handing control to the caller.
 */
#include "tools/frame/ToolScreen.h"

#include "tools/frame/ToolRecord.h"

#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/launch/Shell.h"
#include "shared/paths/Paths.h"
#include "shared/startup/ReturnTable.h"
#include "shared/startup/StartToken.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/KeyScript.h"
#include "shared/ui/SingleInstance.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

namespace kx::tools {
namespace {

// Heights in twips of the title band, the bottom bar and the status bar; the layout below is
// derived from them.
constexpr int kTitleHeight = 600;
constexpr int kBarHeight = 600;
constexpr int kStatusHeight = 300;

}  // namespace

// Linear search by id. An unknown id returns empty captions, so the title band and the run button
// are left blank.
ToolCaptions toolCaptions(const QString& toolId) {
    static const struct {
        const char* id;
        const char16_t* title;
        const char16_t* run;
    } table[] = {
        {"XASMRGE", u"エクセルポルカム(複数ブックのシートを１つにまとめる)", u"F12:Excel出力"},
        {"XASLIST", u"エクセルポルカム(シート一覧の作成）", u"F12:Excel出力"},
        {"XASPAGE", u"エクセルポルカム(複数ブックのページ設定)", u"F12:実　行"},
        {"XASPRNT", u"エクセルポルカム(複数ブックを連続印刷する)", u"F12:Excel印刷"},
        {"XASPCLR", u"エクセルポルカム(記憶されたプリンタ設定を消す)", u"F12:実行"},
        {"XASNOMC", u"エクセルポルカム(マクロ無効でブックを開く）", u"F12:開　く"},
        {"XASCSVB", u"エクセルポルカム(汎用CSV形式エクセルブック作成）", u"F12:実　行"},
    };
    for (const auto& row : table)
        if (toolId == QLatin1String(row.id))
            return {QString::fromUtf16(row.title), QString::fromUtf16(row.run)};
    return {};
}

// The count limit is checked before emptiness and existence, so a 65-line list reports the limit
// even when files are missing. *culprit is written only for a missing file, so callers preset it;
// a null culprit is allowed.
QString checkBooks(const QStringList& lines, int* culprit) {
    if (lines.size() > kMaxBooks) return QStringLiteral("６４ブックまでしか指定できません");
    if (lines.isEmpty()) return QStringLiteral("対象ブックが１つも指定されていません。");
    for (int i = 0; i < lines.size(); ++i) {
        // isFile is false both for a missing path and for a folder.
        if (!QFileInfo(lines[i]).isFile()) {
            if (culprit) *culprit = i;
            return QStringLiteral("そのファイルは存在しません。対象から外してください");
        }
    }
    return {};
}

// With CustomizeWindowHint, only the listed hint is kept: the window has a title bar but no close,
// minimise or maximise buttons, so leaving goes through ESC.
ToolScreen::ToolScreen(const QString& toolId, const QString& screenId, FramePieces pieces, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      toolId_(toolId),
      pieces_(pieces) {
    setObjectName(QStringLiteral("FRM_") + screenId);
    setWindowTitle(QStringLiteral("(") + screenId + QStringLiteral(") "));
    ui::setFormSize(this, kWidth, kHeight);
    // Empty captions when toolId is not in the table.
    const ToolCaptions captions = toolCaptions(toolId);

    const QColor teal(0x00, 0x80, 0x80);
    Picture4 = ui::panel(this, "Picture4", {0, 0, kWidth, kTitleHeight}, teal);
    Label6_1 =
        ui::band(Picture4, "Label6_1", captions.title, {120, 60, kWidth - 1200, kTitleHeight - 120}, teal);
    ui::setTitleLook(Label6_1);
    if (pieces_.hardCopy) {
        // When hardCopy is false, imgHDCopy stays nullptr.
        imgHDCopy = hardcopy::printerPicture(Picture4, "imgHDCopy", {kWidth - 780, 60, 480, 480});
    }

    // The two panels sit side by side just below the title band at y 660: pnlOUT spans x 6720 to
    // 9720 and pnlDEBUG spans 9780 to 11760.
    pnlOUT = ui::panel(this, "pnlOUT", {kWidth - 5160, kTitleHeight + 60, 3000, 360});
    Label2_1 = ui::label(pnlOUT, "Label2_1", QStringLiteral("ﾌﾟﾘﾝﾀｰ出力先"), {0, 30, 1560, 300});
    lblOUT = ui::label(pnlOUT, "lblOUT", QStringLiteral("ＳＣＲ"), {1620, 30, 1320, 300});
    pnlDEBUG = ui::panel(this, "pnlDEBUG", {kWidth - 2100, kTitleHeight + 60, 1980, 360});
    Label4 = ui::label(pnlDEBUG, "Label4", QStringLiteral("デバッグモード"), {60, 30, 1860, 300});

    // Along the bottom edge: ESC at the left, the run button at the right.
    const int barTop = kHeight - kStatusHeight - kBarHeight;
    // barTop = 9000 - 300 - 600 = 8100. picExit takes the left 5940 twips and picRUN takes the
    // rest.
    picExit = ui::panel(this, "picExit", {0, barTop, kWidth / 2, kBarHeight});
    picRUN = ui::panel(this, "picRUN", {kWidth / 2, barTop, kWidth - kWidth / 2, kBarHeight});
    // Either placement lands at the same place on screen: inside picRUN at 5940 - 2400 = 3540,
    // which is 5940 + 3540 = 9480 on the form, or directly at 9480, 8190. Only the parent differs.
    cmdF12 = ui::button(pieces_.runInPicRun ? picRUN : this, "cmdF12", captions.run,
                        pieces_.runInPicRun ? ui::TwipsRect{kWidth / 2 - 2400, 90, 2100, 420}
                                            : ui::TwipsRect{kWidth - 2400, barTop + 90, 2100, 420});
    cmdEsc = ui::button(picExit, "cmdEsc", QStringLiteral("ESC:前画面"), {300, 90, 2100, 420});
    stb_Guaid = new QStatusBar(this);
    stb_Guaid->setObjectName(QStringLiteral("stb_Guaid"));
    stb_Guaid->setSizeGripEnabled(false);
    stb_Guaid->setGeometry(ui::toPixels({0, kHeight - kStatusHeight, kWidth, kStatusHeight}));

    // The keys F12 and ESC reach these same buttons once finishFrame binds them.
    connect(cmdF12, &QPushButton::clicked, this, [this] { SP_Tool_Run(); });
    connect(cmdEsc, &QPushButton::clicked, this, [this] { SP_Tool_Exit(); });
}

// The folder and the name are joined with no separator added between them.
QString ToolScreen::recordPath() const { return SysCm::strDataFolder + recordFileName(); }

// The list is inset 120 twips and the buttons sit 600 twips above the frame's bottom. For example,
// a frame 4000 twips high gives a list from 300 to 3340 and buttons at 3400.
QGroupBox* ToolScreen::addBookList(const char* frameName, const ui::TwipsRect& r) {
    QGroupBox* frame = ui::frame(this, frameName, QStringLiteral("対象ブック"), r);
    List1 = ui::list(frame, "List1", {120, 300, r.width - 240, r.height - 960});
    const int buttonTop = r.height - 600;
    Command1 = ui::button(frame, "Command1", QStringLiteral("全クリア"), {120, buttonTop, 1500, 420});
    Command2 = ui::button(frame, "Command2", QStringLiteral("対象から外す"), {1740, buttonTop, 1800, 420});
    cmdF6 = ui::button(frame, "cmdF6", QStringLiteral("F6:参照"), {r.width - 1620, buttonTop, 1500, 420});
    connect(Command1, &QPushButton::clicked, this, [this] { clearBooks(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        const int line = List1->currentRow();
        // The current row can stay set after its selection is cleared, so the item must also be
        // selected before it counts as chosen.
        if (line < 0 || !List1->currentItem() || !List1->currentItem()->isSelected()) {
            ui::showMessage(QStringLiteral("選択されていません"), ui::Buttons::Ok);
            return;
        }
        removeBook(line);
    });
    // A double-click removes that book directly, with no confirmation.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item) removeBook(List1->row(item));
    });
    connect(cmdF6, &QPushButton::clicked, this, [this] { SP_Browse_Books(); });
    return frame;
}

void ToolScreen::addNameBox(QWidget* parent, const char* boxName, const ui::TwipsRect& boxRect,
                            const ui::TwipsRect& buttonRect) {
    nameBox = ui::textBox(parent, boxName, boxRect);
    cmdF9 = ui::button(parent, "cmdF9", QStringLiteral("F9:参照"), buttonRect);
}

// Rebuilds List1 entirely from books_. It does nothing on a screen without a book list.
void ToolScreen::showBookLines() {
    if (!List1) return;
    List1->clear();
    List1->addItems(books_.lines());
}

void ToolScreen::setBooks(const QStringList& paths) {
    books_.clear();
    for (const QString& p : paths)
        books_.add(p);
    showBookLines();
}

void ToolScreen::setBooksFromRecord(const QByteArray& rec, int offset) {
    setBooksFromLines(readBookEntries(rec, offset));
}

// The folder is taken from the first book only; an empty list leaves the previous booksFolder_ in
// place.
void ToolScreen::setBooksFromLines(const QStringList& lines) {
    setBooks(lines);
    if (lines.isEmpty()) return;
    QString folder, name;
    SP_Path_Split(lines.first(), folder, name);
    booksFolder_ = folder;
}

void ToolScreen::addBook(const QString& path) {
    // The item is inserted at the line that add reports, so List1 keeps the same order as books_.
    const int line = books_.add(path);
    if (List1) List1->insertItem(line, path);
}

void ToolScreen::removeBook(int line) {
    if (line < 0 || line >= books_.count()) return;
    books_.removeAt(line);
    // takeItem hands over the item, so it is deleted here.
    if (List1) delete List1->takeItem(line);
}

void ToolScreen::clearBooks() {
    books_.clear();
    if (List1) List1->clear();
}

// Must run after the tool's controls exist: F6 and F9 are bound only when cmdF6 and cmdF9 were
// created.
void ToolScreen::finishFrame() {
    keys_ = ui::FunctionKeys::install(this);
    keys_->bind(Qt::Key_F12, cmdF12);
    if (cmdF6) keys_->bind(Qt::Key_F6, cmdF6);
    if (cmdF9) keys_->bind(Qt::Key_F9, cmdF9);
    keys_->setCancelButton(cmdEsc);

    centerOnScreen(this);
    // The output panel is shown only when panels are enabled and the output device is not "LPT".
    // The debug panel is shown only when panels are enabled and debug mode is 1.
    pnlOUT->setVisible(pieces_.panels && SysCm::strOutDev != QStringLiteral("LPT"));
    if (pnlOUT->isVisibleTo(this)) lblOUT->setText(fullWidth(SysCm::strOutDev));
    pnlDEBUG->setVisible(pieces_.panels && SysCm::intDebugMode == 1);
}

void ToolScreen::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (!pieces_.panels) return;
    // Each click flips each panel, but a panel can only turn on when its condition holds. For
    // example, with debug mode 0, pnlDEBUG stays hidden on every click.
    pnlOUT->setVisible(!pnlOUT->isVisibleTo(this) && SysCm::strOutDev != QStringLiteral("LPT"));
    pnlDEBUG->setVisible(!pnlDEBUG->isVisibleTo(this) && SysCm::intDebugMode == 1);
}

// Returns "OK" or "NG", the same strings SP_Input_Check uses, so a tool can return it directly.
QString ToolScreen::checkBookList() {
    int culprit = -1;
    const QString message = checkBooks(books_.lines(), &culprit);
    if (message.isEmpty()) return QStringLiteral("OK");
    ui::showMessage(message, ui::Buttons::Ok);
    if (culprit >= 0 && List1) List1->setCurrentRow(culprit);
    return QStringLiteral("NG");
}

void ToolScreen::SP_Tool_Run() {
    // running_ blocks a second F12 while the job runs, and handingBack_ blocks runs once leaving
    // has begun.
    if (running_ || handingBack_) return;
    if (SP_Input_Check() != QStringLiteral("OK")) return;
    running_ = true;
    SP_Screen_Away();
    // Lets the screen actually disappear before the job takes over the event thread.
    ui::letEventsRun();
    SP_Job_Start();
    // A tool that stays open after its job takes the next F12.
    running_ = false;
}

void ToolScreen::SP_Tool_Close() { SP_Prm_Save(); }

// Every other visible top-level window is hidden too. The two event passes let the hides take
// effect before the hand-over.
void ToolScreen::SP_Form_Unload() {
    // The hard-copy preview and any other window of the tool go with the screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->hide();
    hide();
    ui::letEventsRun(2);
}

// handingBack_ is never reset, so every later ESC or run is ignored. The record is saved first,
// then the caller is looked up by toolId_, the screen is unloaded and the menu data is removed
// before the hand-over. end selects AfterStart::End rather than GoOn.
void ToolScreen::handBack(bool end) {
    if (handingBack_) return;
    handingBack_ = true;
    SP_Tool_Close();
    QString caller;
    SP_Modori_Get(toolId_, caller);
    SP_Form_Unload();
    SP_MenuDat_Kill();
    launch::handOver(caller, end ? launch::AfterStart::End : launch::AfterStart::GoOn);
}

void ToolScreen::SP_Tool_Exit() { handBack(true); }

void ToolScreen::SP_Tool_ExitNoEnd() { handBack(false); }

void ToolScreen::SP_Browse_Books() {
    // The dialog adds to the list it is given; the sorted list puts each in its place.
    QListWidget chosen;
    QString folder, name, result;
    SP_Dialog_OpenList(&chosen, booksFolder_, QString(), QStringLiteral("*.xls"), QStringLiteral("xls"),
                       folder, name, result);
    if (result != QStringLiteral("OK")) return;
    for (int i = 0; i < chosen.count(); ++i)
        addBook(chosen.item(i)->text());
    // The folder is remembered only when the dialog returns OK.
    booksFolder_ = folder;
}

void ToolScreen::SP_Browse_File(const QString& pattern) {
    QString folder, name, result;
    // nameBox must exist (from addNameBox) before this is called. The dialog starts from the box's
    // text or from fileFolder_.
    SP_Dialog_Open(dialogStartFolder(nameBox->text(), fileFolder_), QString(), pattern, QString(), folder,
                   name, result);
    if (result != QStringLiteral("OK")) return;
    nameBox->setText(folder + name);
    fileFolder_ = folder;
}

void ToolScreen::SP_Browse_OutBook() {
    QString folder, name, result;
    SP_Dialog_Save(dialogStartFolder(nameBox->text(), fileFolder_), QString(), QStringLiteral("*.XLS"),
                   QString(), folder, name, result);
    if (result != QStringLiteral("OK")) return;
    // withDefaultExtension supplies ".XLS" for a name chosen without one.
    nameBox->setText(folder + withDefaultExtension(name, QStringLiteral(".XLS")));
    fileFolder_ = folder;
}

void SP_Screen_Start(ToolScreen* screen) {
    // F12 stays disabled while the record loads, so the job cannot start with design-state values.
    screen->cmdF12->setEnabled(false);
    screen->SP_Prm_Load();
    ui::letEventsRun();
    screen->show();
    screen->activateWindow();
    screen->cmdF12->setEnabled(true);
    ui::letEventsRun();
}

int Main(const QString& toolId, const std::function<ToolScreen*()>& makeScreen) {
    QApplication::setApplicationName(toolId);
    ui::letEventsRun(2);
    SysCm::strPgmKind.clear();
    SP_SysCm_Start(ProgramFamily::Tools);
    // The result is held in a local that lives until exec returns.
    const auto instance =
        ui::claimSingleInstance(SysCm::strDataFolder, toolId + QStringLiteral(".LCK"), ui::kAlreadyRunning);
    ToolScreen* screen = makeScreen();
    SP_Screen_Start(screen);
    ui::startKeyScript(toolId);
    return QApplication::exec();
}

}  // namespace kx::tools
