/*
 * Sets up the XASPAGE screen: an explanation, a picture of the dialog's tab row, four check boxes
 * that choose which tabs' settings to apply, and the book list. SP_Prm_Load reads the record into
 * record_, whose book lines and part flags fill the screen, and SP_Prm_Save puts the screen back
 * into it before writing. On a run the screen is hidden and SP_Xls_Job gets the books in reverse
 * order, the chosen parts and record_; the tool then exits.
 */
#include "tools/xaspage/FRM_XASPAGE1.h"

#include "platform/ui/MessageBox.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolRecord.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <algorithm>

namespace kx::xaspage {

FRM_XASPAGE1::FRM_XASPAGE1() : ToolScreen(QStringLiteral("XASPAGE"), QStringLiteral("XASPAGE1")) {
    Label1 = ui::label(
        this, "Label1",
        QStringLiteral("実行ボタンをクリックすると、ページ設定画面が表示されます。ページ設定の各値を"
                       "設定し OK ボタンをクリックしてください。"),
        {240, 1080, kWidth - 480, 540});
    Label1->setWordWrap(true);
    Label5 = ui::label(
        this, "Label5",
        QStringLiteral("EXCELのバージョンによっては、一部設定できないものがありますのでご了承ください。"),
        {240, 1680, kWidth - 480, 300});
    // The dialog's own tab row, to show which tab each box stands for.
    Image1 = new QTabBar(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    for (const char16_t* tab : {u"ページ", u"余白", u"ヘッダー/フッター", u"シート"})
        Image1->addTab(QString::fromUtf16(tab));
    Image1->setDrawBase(false);
    // A picture: drawn as the dialog shows it, but no click or key reaches it.
    Image1->setFocusPolicy(Qt::NoFocus);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->setGeometry(ui::toPixels({360, 2100, 6000, 420}));
    Label3 = ui::label(this, "Label3", QStringLiteral("設定する部分の選択"), {240, 2580, 3000, 300});
    Frame1 = ui::frame(this, "Frame1", QString(), {240, 2880, kWidth - 480, 780});
    // The boxes start with width 0 at the same place and get their width and position in the loop
    // below.
    chkP1 = ui::checkBox(Frame1, "chkP1", QStringLiteral("ページ部分の反映"), {120, 300, 0, 300});
    chkP2 = ui::checkBox(Frame1, "chkP2", QStringLiteral("余白部分の反映"), {120, 300, 0, 300});
    chkP3 = ui::checkBox(Frame1, "chkP3", QStringLiteral("ヘッダー/フッター部分の反映"), {120, 300, 0, 300});
    chkP4 = ui::checkBox(Frame1, "chkP4", QStringLiteral("シート部分の反映"), {120, 300, 0, 300});
    // Each box as wide as its caption needs, the room left over shared out
    // evenly between them.
    QCheckBox* const parts[] = {chkP1, chkP2, chkP3, chkP4};
    int needed = 0;
    for (QCheckBox* box : parts)
        needed += box->sizeHint().width();
    const int margin = ui::twipsToPixels(120);
    // The spare width, shared among the three spaces between four boxes and never below 0.
    // Example: frame 600 px, margin 8, captions 400 in total: (600 - 16 - 400) / 3 = 61.
    const int gap = std::max(0, (Frame1->width() - 2 * margin - needed) / 3);
    int left = margin;
    for (QCheckBox* box : parts) {
        // Keeps the y and height given at creation and sets the width to what the caption needs.
        box->setGeometry(left, box->y(), box->sizeHint().width(), box->height());
        left += box->width() + gap;
    }
    Frame3 = addBookList("Frame3", {240, 3780, kWidth - 480, 3960});
    finishFrame();
}

void FRM_XASPAGE1::SP_Prm_Load() {
    QByteArray rec;
    // An unreadable record leaves the screen as designed.
    if (!tools::readToolRecord(recordPath(), rec)) return;
    const QFileInfo file(recordPath());
    // held is how many of the buffer's bytes came from the file: the file size, capped at the
    // buffer size, or 0 when the file does not exist.
    const int held = file.exists() ? int(std::min<qint64>(file.size(), rec.size())) : 0;
    record_.read(rec, held);
    setBooksFromLines(tools::trimmedEntries(record_.strBook));
    const std::pair<QCheckBox*, int> boxes[] = {{chkP1, 0}, {chkP2, 1}, {chkP3, 2}, {chkP4, 3}};
    // Only "1" checks a box; any other value leaves the box as designed.
    for (const auto& [box, i] : boxes)
        if (record_.strPart[i] == QLatin1String("1")) box->setChecked(true);
}

void FRM_XASPAGE1::SP_Prm_Save() {
    const QCheckBox* boxes[] = {chkP1, chkP2, chkP3, chkP4};
    for (int i = 0; i < 4; ++i)
        record_.strPart[i] = boxes[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QStringList lines = books().lines();
    // Every slot is written, and lines.value gives an empty text past the end of the list, so old
    // entries are cleared; lines beyond the slot count are not stored.
    for (int i = 0; i < record_.strBook.size(); ++i)
        record_.strBook[i] = lines.value(i);
    // The marker is written with the same value on every save.
    record_.strMarker = QStringLiteral("YUK");
    tools::writeToolRecord(recordPath(), record_.write());
}

QString FRM_XASPAGE1::SP_Input_Check() {
    // The book list is checked before the parts.
    if (checkBookList() != QLatin1String("OK")) return QStringLiteral("NG");
    if (!chkP1->isChecked() && !chkP2->isChecked() && !chkP3->isChecked() && !chkP4->isChecked()) {
        ui::showMessage(QStringLiteral("設定する部分の選択で最低１つは指定してください。"), ui::Buttons::Ok);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

void FRM_XASPAGE1::SP_Screen_Away() { setEnabled(false); }

void FRM_XASPAGE1::SP_Job_Start() {
    QStringList jobs = books().lines();
    // The job receives the books last line first.
    std::reverse(jobs.begin(), jobs.end());
    hide();
    // Each flag is read from its box before the job runs.
    const PartFlags parts{chkP1->isChecked(), chkP2->isChecked(), chkP3->isChecked(), chkP4->isChecked()};
    SP_Xls_Job(jobs, parts, record_);
    // The tool exits once the job returns.
    SP_Tool_Exit();
}

}  // namespace kx::xaspage
