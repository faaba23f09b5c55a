/*
 * Screen of XASCSVB: the constructor lays out two frames in twips, one with the two method
 * options, their clickable notes, the picture and the input name box, and one with the two save
 * options. SP_Prm_Load and SP_Prm_Save read and write the record as three variable-length texts
 * over record_, keeping its other bytes. SP_Input_Check launches the office session that
 * SP_Xls_Job later runs in and shuts it down on each failure. SP_Job_Start builds the job values
 * from the screen, runs the job, re-enables the screen and shows the saved book.
 */
#include "tools/xascsvb/FRM_XASCSVB1.h"

#include "platform/office/Session.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/paths/Paths.h"
#include "shared/records/RecordFile.h"
#include "shared/text/TextHelpers.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Focus.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolRecord.h"
#include "tools/frame/UserBook.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kx::xascsvb {

namespace {

const QString kNoFile = QStringLiteral("そのファイルは存在しません。");

// A description beside an option that selects it when clicked.
ui::ClickableLabel* optionNote(QWidget* parent, const char* name, const QString& caption,
                               const ui::TwipsRect& r) {
    // The note is a ClickableLabel so its clicked signal can select the matching option.
    auto* l = new ui::ClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(caption);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The rectangle is in twips, like every geometry on these screens, and becomes pixels here.
    l->setGeometry(ui::toPixels(r));
    return l;
}

}  // namespace

FRM_XASCSVB1::FRM_XASCSVB1()
    : ToolScreen(QStringLiteral("XASCSVB"), QStringLiteral("XASCSVB1")),
      record_(tools::kToolRecordLength, '\0') {
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("CSV形式データ"), {240, 1080, kWidth - 480, 4560});
    optH1 = ui::option(Frame1, "optH1", QStringLiteral("方式1"), {240, 360, 1200, 300});
    lbl212 = optionNote(Frame1, "lbl212", QStringLiteral("全セルを文字型とする。"), {1560, 390, 9600, 300});
    optH2 = ui::option(Frame1, "optH2", QStringLiteral("方式2"), {240, 780, 1200, 300});
    lbl112 = optionNote(Frame1, "lbl112",
                        QStringLiteral("EXCELでCSV形式のデータを読み込んだ場合、設定次第では数字項目が 3 "
                                       "E+2 のように指数表示になってしまうのを回避する。"),
                        {1560, 810, 9600, 540});
    // One rectangle gives both the label's place and the pixmap size, so the picture is drawn at
    // the label's own pixel size.
    const ui::TwipsRect picture{1560, 1440, 8400, 2040};
    Image1 = ui::label(Frame1, "Image1", QString(), picture);
    Image1->setPixmap(methodPicture(ui::toPixels(picture).size()));
    // addNameBox leaves the new box in nameBox, which is copied into txtInFname.
    addNameBox(Frame1, "txtInFname", {240, 3840, kWidth - 2760, 360}, {kWidth - 2400, 3810, 1560, 420});
    txtInFname = nameBox;

    Frame2 = ui::frame(this, "Frame2", QStringLiteral("保存"), {240, 5760, kWidth - 480, 1200});
    optHzn1 = ui::option(Frame2, "optHzn1", QStringLiteral("マイドキュメントに汎用.XLSとして保存後表示"),
                         {240, 360, 9600, 300});
    optHzn2 =
        ui::option(Frame2, "optHzn2", QStringLiteral("入力データと同じ名前のエクセルブックで保存後表示"),
                   {240, 720, 9600, 300});

    connect(lbl212, &ui::ClickableLabel::clicked, this, [this] { optH1->setChecked(true); });
    connect(lbl112, &ui::ClickableLabel::clicked, this, [this] { optH2->setChecked(true); });
    // An empty filter lets the browse dialog offer every file.
    connect(cmdF9, &QPushButton::clicked, this, [this] { SP_Browse_File(QString()); });
    finishFrame();
}

void FRM_XASCSVB1::SP_Prm_Load() {
    // An unreadable record leaves the screen as designed.
    if (!tools::readToolRecord(recordPath(), record_)) return;
    records::RecordReader reader(record_);
    // The path is trimmed as it is loaded; its folder becomes the starting folder for browsing.
    txtInFname->setText(SP_Trim(reader.varText()));
    const QString method = reader.varText();
    const QString saveTo = reader.varText();
    QString folder, name;
    SP_Path_Split(txtInFname->text(), folder, name);
    setFileFolder(folder);
    (method == QLatin1String("2") ? optH2 : optH1)->setChecked(true);
    (saveTo == QLatin1String("2") ? optHzn2 : optHzn1)->setChecked(true);
}

void FRM_XASCSVB1::SP_Prm_Save() {
    // A path the record cannot hold whole (or without "?" in place of a
    // character) is stored empty; the two one-byte texts always fit.
    const QString text = txtInFname->text();
    records::RecordWriter writer(record_);
    // A path that does not fit is stored as empty text, so the next load shows an empty box.
    writer.varText(tools::fitsField(text, tools::kToolRecordLength - 10) ? text : QString());
    writer.varText(optH2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    writer.varText(optHzn2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    // The whole record_ is written, with the bytes after the texts as they were read.
    tools::writeToolRecord(recordPath(), record_);
}

QString FRM_XASCSVB1::SP_Input_Check() {
    // Launched ahead, so the engine the check starts is the one the job uses.
    auto& session = office::Session::instance();
    // The session stays running on success, and every failure shuts it down before it returns
    // "NG".
    session.launch();
    if (!SP_Excel_IsInst()) {
        session.shutdown();
        ui::showMessage(excelUnavailableMessage(), ui::Buttons::Ok, ui::Icon::Critical);
        return QStringLiteral("NG");
    }
    QString found;
    // "NAS" from SP_File_Chk means the trimmed path names no existing file.
    SP_File_Chk(SP_Trim(txtInFname->text()), found);
    if (found == QLatin1String("NAS")) {
        session.shutdown();
        ui::showMessage(kNoFile, ui::Buttons::Ok);
        SP_Focus_Set(txtInFname);
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

CsvBookValues FRM_XASCSVB1::jobValues() const {
    CsvBookValues v;
    v.input = SP_Trim(txtInFname->text());
    // Method 1 only when optH1 is checked; any other state gives method 2, and likewise saveTo 2.
    v.method = optH1->isChecked() ? 1 : 2;
    v.saveTo = optHzn1->isChecked() ? 1 : 2;
    return v;
}

void FRM_XASCSVB1::SP_Job_Start() {
    QString output;
    const CsvBookEnd end = SP_Xls_Job(jobValues(), &output);
    // Undoes SP_Screen_Away, whatever the job's end.
    setEnabled(true);
    // The book is shown only when it was saved.
    if (end == CsvBookEnd::Saved) tools::showResultBook(output);
}

}  // namespace kx::xascsvb
