/*
 * Builds the XASMRGE screen, where the user enters an output book name, the list of source books
 * and up to two sheet names to leave out, plus a help window that shows a picture. SP_Prm_Load
 * fills the fields from the fixed-width record held in record_, and SP_Prm_Save writes them back
 * at the same offsets. SP_Input_Check runs checkScreen, then the name check, and then refuses an
 * output that is one of the listed books, compared once as typed text and once as the completed
 * path. SP_Job_Start passes jobValues to SP_Xls_Job and then either ends the tool or opens the
 * result.
 */
#include "tools/xasmrge/FRM_XASMRGE1.h"

#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/paths/Paths.h"
#include "shared/records/RecordFile.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"
#include "shared/ui/XlsNameCheck.h"
#include "tools/frame/ToolRecord.h"
#include "tools/frame/UserBook.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kx::xasmrge {

namespace {

const QString kSameAsSource = QStringLiteral(
    "出力するブック名と同じものがあります。対象から外すか、出力するブック名を変更してください");

// A name the field cannot hold whole is stored empty rather than cut.
void setNameField(QByteArray& rec, int offset, int width, const QString& text) {
    // Clearing the name means the next load shows an empty field rather than a clipped name that
    // could point at another book or match another sheet.
    records::setFixedText(rec, offset, width, tools::fitsField(text, width) ? text : QString());
}

}  // namespace

// ---- the help window ----

FRM_XASMRGE1_HELP::FRM_XASMRGE1_HELP()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FRM_XASMRGE1_HELP"));
    setWindowTitle(QStringLiteral("(XASMRGE1_HELP) "));
    ui::setFormSize(this, kWidth, kHeight);
    // There is a 120-twip margin on three sides and 840 twips at the bottom for the button and the
    // printer picture, so the picture is 12090-240 = 11850 by 4275-840 = 3435 twips.
    const ui::TwipsRect picture{120, 120, kWidth - 240, kHeight - 840};
    Image1 = ui::label(this, "Image1", QString(), picture);
    // The pixmap is drawn at the label's own pixel size, so it is not scaled.
    Image1->setPixmap(helpPicture(ui::toPixels(picture).size()));
    Command1 =
        ui::button(this, "Command1", QStringLiteral("閉じる"), {kWidth - 1800, kHeight - 600, 1560, 420});
    imgHDCopy = hardcopy::printerPicture(this, "imgHDCopy", {120, kHeight - 660, 480, 480});
    // Hiding keeps the window alive, so Command3 can show the same window again.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    centerOnScreen(this);
}

void FRM_XASMRGE1_HELP::closeEvent(QCloseEvent* event) {
    // Ignoring the close and clicking Command1 keeps a frame close to a hide, so help_ never
    // points at a destroyed window.
    event->ignore();
    Command1->click();
}

// ---- the screen ----

FRM_XASMRGE1::FRM_XASMRGE1()
    : ToolScreen(QStringLiteral("XASMRGE"), QStringLiteral("XASMRGE1")),
      record_(tools::kToolRecordLength, '\0') {
    Frame1 = ui::frame(
        this, "Frame1",
        QStringLiteral("出力するExcelブック名(フォルダを指定しない場合はマイドキュメントに作成されます）"),
        {240, 1080, kWidth - 480, 900});
    addNameBox(Frame1, "txtOtFname", {120, 360, kWidth - 2520, 360}, {kWidth - 2280, 330, 1560, 420});
    // nameBox is the text box that addNameBox has just made.
    txtOtFname = nameBox;
    Frame3 = addBookList("Frame3", {240, 2040, kWidth - 480, 3540});

    Frame4 = ui::frame(this, "Frame4", QStringLiteral("対象から除外するシート名"),
                       {240, 5640, kWidth - 480, 1560});
    Label1 = ui::label(Frame4, "Label1", QStringLiteral("下記で指定したシート名は対象から除外します。"),
                       {120, 300, 5400, 270});
    Label3 =
        ui::label(Frame4, "Label3", QStringLiteral("（２つまで指定が可能です。）"), {5640, 300, 3600, 270});
    txtJgy_1 = ui::textBox(Frame4, "txtJgy_1", {120, 600, 3600, 360});
    txtJgy_2 = ui::textBox(Frame4, "txtJgy_2", {3840, 600, 3600, 360});
    Command4 = ui::button(Frame4, "Command4", QStringLiteral("全クリア"), {kWidth - 2280, 570, 1560, 420});
    optStIti1 =
        ui::option(Frame4, "optStIti1", QStringLiteral("完全一致のシート名を除外"), {120, 1080, 3600, 300});
    optStIti2 = ui::option(Frame4, "optStIti2", QStringLiteral("一部が一致するシート名を除外"),
                           {3840, 1080, 3600, 300});
    optStIti1->setChecked(true);
    connect(Command4, &QPushButton::clicked, this, [this] {
        txtJgy_1->clear();
        txtJgy_2->clear();
    });

    Frame5 = ui::frame(this, "Frame5", QStringLiteral("制限事項"), {240, 7260, kWidth - 480, 720});
    Label5 =
        ui::label(Frame5, "Label5",
                  QStringLiteral("この処理でまとめられるシート数はexcelの制限よりかなり少なくなります。"),
                  {120, 330, kWidth - 720, 270});

    // The help beside the run button, at the right.
    Command3 = ui::button(picRUN, "Command3", QStringLiteral("説明"), {600, 90, 2100, 420});
    connect(Command3, &QPushButton::clicked, this, [this] {
        // The window is made on the first click only and has no parent, which is why the
        // destructor deletes it.
        if (!help_) help_ = new FRM_XASMRGE1_HELP;
        help_->show();
        help_->raise();
    });
    connect(cmdF9, &QPushButton::clicked, this, [this] { SP_Browse_OutBook(); });
    finishFrame();
}

FRM_XASMRGE1::~FRM_XASMRGE1() { delete help_; }

void FRM_XASMRGE1::SP_Prm_Load() {
    // Without a record the screen stays as designed, exact match selected.
    const bool stored = QFileInfo::exists(recordPath());
    if (!tools::readToolRecord(recordPath(), record_)) return;
    txtOtFname->setText(SP_Trim(records::fixedText(record_, kOutBookOffset, kOutBookWidth)));
    QString folder, name;
    // The folder of the stored output name becomes the starting folder for browsing.
    SP_Path_Split(txtOtFname->text(), folder, name);
    setFileFolder(folder);
    txtJgy_1->setText(SP_Trim(records::fixedText(record_, kExcl1Offset, kExclWidth)));
    txtJgy_2->setText(SP_Trim(records::fixedText(record_, kExcl2Offset, kExclWidth)));
    if (stored)
        (records::fixedText(record_, kExclModeOffset, 1) == QLatin1String("1") ? optStIti1 : optStIti2)
            ->setChecked(true);
    setBooksFromRecord(record_, kBooksOffset);
}

void FRM_XASMRGE1::SP_Prm_Save() {
    setNameField(record_, kOutBookOffset, kOutBookWidth, txtOtFname->text());
    setNameField(record_, kExcl1Offset, kExclWidth, txtJgy_1->text());
    setNameField(record_, kExcl2Offset, kExclWidth, txtJgy_2->text());
    // The book entries lie between kBooksOffset and kExclModeOffset, which is 16320 bytes.
    tools::writeBookEntries(record_, kBooksOffset, books().lines());
    records::setFixedText(record_, kExclModeOffset, 1,
                          optStIti1->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    tools::writeToolRecord(recordPath(), record_);
}

QString FRM_XASMRGE1::checkScreen() {
    // The book list is checked before the output name.
    if (checkBookList() != QLatin1String("OK")) return QStringLiteral("NG");
    const QString typed = SP_Trim(txtOtFname->text());
    if (typed.isEmpty()) {
        ui::showMessage(QStringLiteral("指定してください。"), ui::Buttons::Ok);
        SP_Focus_Set(txtOtFname);
        return QStringLiteral("NG");
    }
    QString compared = typed;
    // ".xls" is added unless the name already ends with it in any case. For example, "abc" becomes
    // "abc.xls" and "a.XLS" stays as it is, which matches outputPath.
    if (!(compared.size() > 3 && compared.right(4).toUpper() == QLatin1String(".XLS")))
        compared += QStringLiteral(".xls");
    const QStringList& lines = books().lines();
    for (int i = 0; i < lines.size(); ++i) {
        // The comparison ignores case, and the matching row is selected so the user sees which
        // book clashes.
        if (lines[i].toUpper() == compared.toUpper()) {
            ui::showMessage(kSameAsSource, ui::Buttons::Ok);
            List1->setCurrentRow(i);
            return QStringLiteral("NG");
        }
    }
    return QStringLiteral("OK");
}

QString FRM_XASMRGE1::SP_Input_Check() {
    if (checkScreen() != QLatin1String("OK")) return QStringLiteral("NG");
    // A bare name goes into the documents folder, which is made when missing
    // (the name check wants the folder of a new file to exist).
    QString folder, name;
    SP_Path_Split(SP_Trim(txtOtFname->text()), folder, name);
    if (folder.isEmpty()) ensureDocumentsFolder();
    QString result;
    SP_XlsName_Chk(txtOtFname, result);
    // Any result other than OK from the name check is passed up unchanged.
    if (result != QLatin1String("OK")) return result;
    // Once completed, the name may stand for a listed book after all; the job
    // would then write over one of its own sources.
    const QString path = outputPath(SP_Trim(txtOtFname->text()));
    const QStringList& lines = books().lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (isSameFile(path, lines[i])) {
            ui::showMessage(kSameAsSource, ui::Buttons::Ok);
            List1->setCurrentRow(i);
            return QStringLiteral("NG");
        }
    }
    return QStringLiteral("OK");
}

MergeValues FRM_XASMRGE1::jobValues() const {
    MergeValues v;
    v.outBook = SP_Trim(txtOtFname->text());
    v.exclSheet1 = SP_Trim(txtJgy_1->text());
    v.exclSheet2 = SP_Trim(txtJgy_2->text());
    // These codes use the same "1"/"2" meaning that SP_Sheet_Excluded checks.
    v.exclMode = optStIti1->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    v.books = books().lines();
    return v;
}

void FRM_XASMRGE1::SP_Job_Start() {
    const MergeValues values = jobValues();
    const MergeEnd end = SP_Xls_Job(values);
    // Nothing was made, so the tool ends. NotSaved still reaches SP_Result_Open, but with an empty
    // path.
    if (end == MergeEnd::NoJob || end == MergeEnd::NotMade) {
        SP_Tool_Exit();
        return;
    }
    tools::SP_Result_Open(*this, end == MergeEnd::Saved ? outputPath(values.outBook) : QString());
}

}  // namespace kx::xasmrge
