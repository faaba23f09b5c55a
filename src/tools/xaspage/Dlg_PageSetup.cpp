/*
 * Builds the four-tab page-setup dialog over a PageValues set and turns its controls back into
 * values. The constructor lays out the controls and then calls fill, which shows given_ in them.
 * OK runs checkInput, which compares each control with the way fill showed the given value and
 * rewrites only the values that differ. The first invalid control is refused by switching to its
 * tab and focusing it. result_ holds the given values until a check passes. SP_Page_Dialog goes
 * through a replaceable handler in a function-local static, so a set handler answers in place of
 * the dialog.
 */
#include "tools/xaspage/Dlg_PageSetup.h"

#include "platform/ui/MessageBox.h"
#include "shared/controls/ImText.h"
#include "shared/ui/Form.h"
#include "tools/xaspage/PageValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <utility>

namespace kx::xaspage {

using records::TypedValue;
namespace code = office::page_code;

namespace {

const QString kWrongInput = QStringLiteral("入力された値が正しくありません。");

// Dialog size in twips; the tab area leaves 120 on each side and room at the bottom for the OK and
// cancel buttons.
constexpr int kWidth = 9000;
constexpr int kHeight = 6600;
constexpr int kTabWidth = kWidth - 240;
constexpr int kTabHeight = kHeight - 960;

// One handler for the process, empty until setPageDialogHandler sets one; an empty std::function
// tests false in SP_Page_Dialog, which then shows the dialog.
PageDialogHandler& handler() {
    static PageDialogHandler h;
    return h;
}

struct HeaderCode {
    const char* name;
    const char16_t* caption;
    const char* code;
};
// Each entry becomes one button on the header/footer tab, and its code text is inserted into the
// header or footer box focused last.
const HeaderCode kHeaderCodes[] = {
    {"cmdCodePage", u"ページ番号", "&P"}, {"cmdCodePages", u"総ページ数", "&N"},
    {"cmdCodeDate", u"日付", "&D"},       {"cmdCodeTime", u"時刻", "&T"},
    {"cmdCodePath", u"パス", "&Z"},       {"cmdCodeFile", u"ファイル名", "&F"},
    {"cmdCodeSheet", u"シート名", "&A"},
};

struct Comment {
    const char16_t* caption;
    int code;
};
// The comment choices carry their code as item data, which fill finds with findData and checkInput
// reads back with currentData.
const Comment kComments[] = {{u"(なし)", code::NoComments},
                             {u"シートの末尾", code::CommentsAtEnd},
                             {u"画面表示イメージ", code::CommentsAsDisplayed}};

QLineEdit* box(QWidget* parent, const char* name, const ui::TwipsRect& r) {
    return ui::textBox(parent, name, r);
}

// A text box beside its caption.
QLineEdit* labelledBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int boxWidth,
                       int captionWidth = 1500) {
    // The label name is the box name with its first three characters dropped, so "txtPrintQuality"
    // gives "lblPrintQuality"; the caption sits 60 twips lower than the box so the two line up.
    ui::label(parent, QByteArray("lbl") + (name + 3), caption, {x, y + 60, captionWidth, 300});
    return box(parent, name, {x + captionWidth, y, boxWidth, 360});
}

}  // namespace

Dlg_PageSetup::Dlg_PageSetup(const PageValues& values, QWidget* parent)
    : QDialog(parent), given_(values), result_(values) {
    setObjectName(QStringLiteral("dlgPageSetup"));
    setWindowTitle(QStringLiteral("ページ設定"));
    setModal(true);
    ui::setFormSize(this, kWidth, kHeight);
    tabSetup = new QTabWidget(this);
    tabSetup->setObjectName(QStringLiteral("tabSetup"));
    tabSetup->setGeometry(ui::toPixels({120, 120, kTabWidth, kTabHeight}));
    // addTab below makes tabSetup the parent of each page.
    auto* page = new QWidget;
    auto* margins = new QWidget;
    auto* headers = new QWidget;
    auto* sheet = new QWidget;
    tabSetup->addTab(page, QStringLiteral("ページ"));
    tabSetup->addTab(margins, QStringLiteral("余白"));
    tabSetup->addTab(headers, QStringLiteral("ヘッダー/フッター"));
    tabSetup->addTab(sheet, QStringLiteral("シート"));

    // ページ
    QGroupBox* orientation =
        ui::frame(page, "fraOrientation", QStringLiteral("印刷の向き"), {240, 180, 8000, 780});
    optPortrait = ui::option(orientation, "optPortrait", QStringLiteral("縦"), {360, 330, 1500, 300});
    optLandscape = ui::option(orientation, "optLandscape", QStringLiteral("横"), {2160, 330, 1500, 300});
    QGroupBox* scale = ui::frame(page, "fraScale", QStringLiteral("拡大縮小印刷"), {240, 1080, 8000, 1140});
    optZoom = ui::option(scale, "optZoom", QStringLiteral("拡大/縮小"), {360, 330, 1800, 300});
    txtZoom = box(scale, "txtZoom", {2280, 300, 900, 360});
    ui::label(scale, "lblZoomUnit", QStringLiteral("%"), {3240, 360, 300, 300});
    optFitToPage = ui::option(scale, "optFitToPage", QStringLiteral("次のページ数に合わせて印刷"),
                              {360, 720, 4200, 300});
    ui::label(page, "lblPaperSize", QStringLiteral("用紙サイズ"), {240, 2400, 1500, 300});
    cboPaperSize = ui::dropDownList(page, "cboPaperSize", {1740, 2340, 3000, 360});
    txtPrintQuality = labelledBox(page, "txtPrintQuality", QStringLiteral("印刷品質"), 240, 2880, 1200);
    ui::label(page, "lblPrintQualityUnit", QStringLiteral("dpi"), {3000, 2940, 600, 300});
    txtFirstPageNumber =
        labelledBox(page, "txtFirstPageNumber", QStringLiteral("先頭ページ番号"), 240, 3420, 1200);

    // 余白
    txtTopMargin = labelledBox(margins, "txtTopMargin", QStringLiteral("上"), 3000, 240, 1200, 900);
    txtHeaderMargin =
        labelledBox(margins, "txtHeaderMargin", QStringLiteral("ヘッダー"), 5400, 240, 1200, 1200);
    txtLeftMargin = labelledBox(margins, "txtLeftMargin", QStringLiteral("左"), 480, 1500, 1200, 600);
    txtRightMargin = labelledBox(margins, "txtRightMargin", QStringLiteral("右"), 5400, 1500, 1200, 1200);
    txtBottomMargin = labelledBox(margins, "txtBottomMargin", QStringLiteral("下"), 3000, 2760, 1200, 900);
    txtFooterMargin =
        labelledBox(margins, "txtFooterMargin", QStringLiteral("フッター"), 5400, 2760, 1200, 1200);
    ui::label(margins, "lblMarginUnit", QStringLiteral("(cm)"), {240, 240, 900, 300});
    QGroupBox* centre = ui::frame(margins, "fraCenter", QStringLiteral("ページ中央"), {240, 3540, 8000, 780});
    chkCenterHorizontally =
        ui::checkBox(centre, "chkCenterHorizontally", QStringLiteral("水平"), {360, 330, 1500, 300});
    chkCenterVertically =
        ui::checkBox(centre, "chkCenterVertically", QStringLiteral("垂直"), {2160, 330, 1500, 300});

    // ヘッダー/フッター
    QGroupBox* header = ui::frame(headers, "fraHeader", QStringLiteral("ヘッダー"), {240, 120, 8000, 1080});
    txtLeftHeader = box(header, "txtLeftHeader", {240, 420, 2400, 360});
    txtCenterHeader = box(header, "txtCenterHeader", {2760, 420, 2400, 360});
    txtRightHeader = box(header, "txtRightHeader", {5280, 420, 2400, 360});
    QGroupBox* footer = ui::frame(headers, "fraFooter", QStringLiteral("フッター"), {240, 1320, 8000, 1080});
    txtLeftFooter = box(footer, "txtLeftFooter", {240, 420, 2400, 360});
    txtCenterFooter = box(footer, "txtCenterFooter", {2760, 420, 2400, 360});
    txtRightFooter = box(footer, "txtRightFooter", {5280, 420, 2400, 360});
    int x = 240;
    for (const HeaderCode& c : kHeaderCodes) {
        QPushButton* b = ui::button(headers, c.name, QString::fromUtf16(c.caption), {x, 2640, 1100, 420});
        // Without focus the buttons leave the focus and the cursor in the header box, so
        // insertCode adds the code where the user was typing.
        b->setFocusPolicy(Qt::NoFocus);
        const QString text = QString::fromLatin1(c.code);
        connect(b, &QPushButton::clicked, this, [this, text] { insertCode(text); });
        // Seven buttons at a 1140-twip step: the last starts at 7080 and ends at 8180, inside the
        // 8760-wide tab.
        x += 1140;
    }
    // Only these six boxes get the filter, so only they can become lastHeaderBox_.
    for (QLineEdit* b :
         {txtLeftHeader, txtCenterHeader, txtRightHeader, txtLeftFooter, txtCenterFooter, txtRightFooter})
        b->installEventFilter(this);

    // シート
    QGroupBox* titles = ui::frame(sheet, "fraTitles", QStringLiteral("印刷タイトル"), {240, 120, 8000, 1140});
    txtPrintTitleRows =
        labelledBox(titles, "txtPrintTitleRows", QStringLiteral("行のタイトル"), 240, 300, 2400, 1800);
    txtPrintTitleColumns =
        labelledBox(titles, "txtPrintTitleColumns", QStringLiteral("列のタイトル"), 240, 700, 2400, 1800);
    QGroupBox* print = ui::frame(sheet, "fraPrint", QStringLiteral("印刷"), {240, 1380, 8000, 1560});
    chkPrintGridlines =
        ui::checkBox(print, "chkPrintGridlines", QStringLiteral("枠線"), {360, 330, 2000, 300});
    chkBlackAndWhite =
        ui::checkBox(print, "chkBlackAndWhite", QStringLiteral("白黒印刷"), {360, 690, 2000, 300});
    chkDraft = ui::checkBox(print, "chkDraft", QStringLiteral("簡易印刷"), {360, 1050, 2000, 300});
    chkPrintHeadings =
        ui::checkBox(print, "chkPrintHeadings", QStringLiteral("行列番号"), {2760, 330, 2000, 300});
    ui::label(print, "lblPrintComments", QStringLiteral("コメント"), {2760, 750, 1200, 300});
    cboPrintComments = ui::dropDownList(print, "cboPrintComments", {3960, 690, 3000, 360});
    QGroupBox* order = ui::frame(sheet, "fraOrder", QStringLiteral("ページの方向"), {240, 3060, 8000, 780});
    optDownThenOver = ui::option(order, "optDownThenOver", QStringLiteral("上から下"), {360, 330, 1800, 300});
    optOverThenDown =
        ui::option(order, "optOverThenDown", QStringLiteral("左から右"), {2760, 330, 1800, 300});

    cmdOK = ui::button(this, "cmdOK", QStringLiteral("OK"), {kWidth - 2880, kHeight - 660, 1260, 420});
    cmdCancel = ui::button(this, "cmdCancel", QStringLiteral("キャンセル"),
                           {kWidth - 1500, kHeight - 660, 1260, 420});
    cmdOK->setDefault(true);
    // The dialog is accepted only after checkInput passes; a failed check leaves it open with the
    // culprit focused.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (checkInput()) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, once every control it fills exists.
    fill();
}

std::array<std::pair<QLineEdit*, Value>, 6> Dlg_PageSetup::lengthBoxes() const {
    return {{{txtTopMargin, TopMargin},
             {txtBottomMargin, BottomMargin},
             {txtLeftMargin, LeftMargin},
             {txtRightMargin, RightMargin},
             {txtHeaderMargin, HeaderMargin},
             {txtFooterMargin, FooterMargin}}};
}

std::array<std::pair<QCheckBox*, Value>, 6> Dlg_PageSetup::flagBoxes() const {
    return {{{chkCenterHorizontally, CenterHorizontally},
             {chkCenterVertically, CenterVertically},
             {chkPrintGridlines, PrintGridlines},
             {chkBlackAndWhite, BlackAndWhite},
             {chkDraft, Draft},
             {chkPrintHeadings, PrintHeadings}}};
}

void Dlg_PageSetup::fill() {
    const PageValues& v = given_;
    // With no orientation code the comparisons are false and both radio buttons stay unchecked.
    const auto orientation = codeOf(v[Orientation]);
    optPortrait->setChecked(orientation == code::Portrait);
    optLandscape->setChecked(orientation == code::Landscape);
    // The zoom value is either a percent or the FitToPages code; only a percent is shown in the
    // box, so FitToPages checks its own option and leaves the box empty.
    const auto zoom = zoomOf(v[Zoom]);
    optFitToPage->setChecked(zoom == code::FitToPages);
    optZoom->setChecked(zoom && *zoom != code::FitToPages);
    txtZoom->setText(zoom && *zoom != code::FitToPages ? QString::number(*zoom) : QString());
    for (const PaperChoice& p : paperChoices())
        cboPaperSize->addItem(p.name, p.code);
    const auto paper = codeOf(v[PaperSize]);
    // A paper code missing from the standard choices is added as an extra entry so it can stay
    // selected and be given back.
    if (paper && cboPaperSize->findData(*paper) < 0) cboPaperSize->addItem(paperName(*paper), *paper);
    // With no paper code, or an unknown one, the index is -1, nothing is selected, and checkInput
    // leaves PaperSize as given.
    cboPaperSize->setCurrentIndex(paper ? cboPaperSize->findData(*paper) : -1);
    const auto quality = codeOf(v[PrintQuality]);
    txtPrintQuality->setText(quality ? QString::number(*quality) : QString());
    const auto first = codeOf(v[FirstPageNumber]);
    txtFirstPageNumber->setText(first ? firstPageText(*first) : QString());

    const auto lengths = lengthBoxes();
    for (const auto& [b, which] : lengths) {
        const auto p = numberOf(v[which]);
        // Stored points are shown as centimetres; checkInput rebuilds this same text to tell an
        // untouched box.
        b->setText(p ? centimetresText(*p) : QString());
    }
    const auto flags = flagBoxes();
    for (const auto& [b, which] : flags)
        b->setChecked(flagOf(v[which]).value_or(false));
    const std::pair<QLineEdit*, Value> texts[] = {
        {txtLeftHeader, LeftHeader},         {txtCenterHeader, CenterHeader},
        {txtRightHeader, RightHeader},       {txtLeftFooter, LeftFooter},
        {txtCenterFooter, CenterFooter},     {txtRightFooter, RightFooter},
        {txtPrintTitleRows, PrintTitleRows}, {txtPrintTitleColumns, PrintTitleColumns}};
    for (const auto& [b, which] : texts)
        b->setText(textOf(v[which]).value_or(QString()));
    for (const Comment& c : kComments)
        cboPrintComments->addItem(QString::fromUtf16(c.caption), c.code);
    const auto comments = codeOf(v[PrintComments]);
    // A comment code that matches no entry leaves nothing selected, and PrintComments then comes
    // back as given.
    cboPrintComments->setCurrentIndex(comments ? cboPrintComments->findData(*comments) : -1);
    const auto order = codeOf(v[Order]);
    optDownThenOver->setChecked(order == code::DownThenOver);
    optOverThenDown->setChecked(order == code::OverThenDown);
}

bool Dlg_PageSetup::eventFilter(QObject* watched, QEvent* event) {
    // qobject_cast gives null for anything that is not a QLineEdit; the event still goes on to the
    // base handler, so focus behaves as usual.
    if (event->type() == QEvent::FocusIn) lastHeaderBox_ = qobject_cast<QLineEdit*>(watched);
    return QDialog::eventFilter(watched, event);
}

void Dlg_PageSetup::insertCode(const QString& text) {
    // Before any header or footer box has had focus, codes go to the left header.
    QLineEdit* b = lastHeaderBox_ ? lastHeaderBox_ : txtLeftHeader;
    // QLineEdit::insert replaces any selected text and puts the code at the cursor.
    b->insert(text);
    b->setFocus();
}

bool Dlg_PageSetup::refuse(QWidget* control) {
    // Walks up the parents until one is a tab page and shows that tab, so the focused control is
    // visible; a control outside the tabs leaves the current tab as it is.
    for (QWidget* w = control; w; w = w->parentWidget()) {
        const int tab = tabSetup->indexOf(w);
        if (tab >= 0) {
            tabSetup->setCurrentIndex(tab);
            break;
        }
    }
    ui::showMessage(kWrongInput, ui::Buttons::Ok);
    control->setFocus();
    // Always false, so checks can end with "return refuse(control)".
    return false;
}

bool Dlg_PageSetup::checkInput() {
    const PageValues& g = given_;
    // out starts as the given values; a refusal returns before result_ is set, so result_ keeps
    // its previous values.
    PageValues out = g;
    // A control the user left as it was gives its value back untouched.
    auto setIf = [&](Value which, const TypedValue& fresh) {
        // sameMeaning decides whether the fresh value stands for the given one; when it does, the
        // given value is kept with its type and bytes.
        if (!sameMeaning(which, g[which], fresh)) out[which] = fresh;
    };

    // ページ
    if (optPortrait->isChecked() || optLandscape->isChecked())
        setIf(Orientation, codeValue(optLandscape->isChecked() ? code::Landscape : code::Portrait));
    if (optZoom->isChecked()) {
        const auto z = zoomPercent(txtZoom->text());
        if (!z) return refuse(txtZoom);
        setIf(Zoom, zoomValue(*z));
    } else if (optFitToPage->isChecked()) {
        // With neither zoom option checked, Zoom is left as given.
        setIf(Zoom, zoomValue(code::FitToPages));
    }
    if (cboPaperSize->currentIndex() >= 0) setIf(PaperSize, codeValue(cboPaperSize->currentData().toInt()));
    const auto quality = codeOf(g[PrintQuality]);
    // Compared as text with what fill showed; only a changed box is parsed, and after trimming it
    // must be a whole number from 1 to 32767. Example: given 600 and the box still "600", the
    // stored value is kept, while " 300 " becomes 300.
    if (txtPrintQuality->text() != (quality ? QString::number(*quality) : QString())) {
        bool ok = false;
        const int dpi = txtPrintQuality->text().trimmed().toInt(&ok);
        if (!ok || dpi < 1 || dpi > 32767) return refuse(txtPrintQuality);
        out[PrintQuality] = codeValue(dpi);
    }
    const auto first = codeOf(g[FirstPageNumber]);
    // Same text comparison as for print quality, through firstPageText, so an untouched box never
    // gets parsed.
    if (txtFirstPageNumber->text() != (first ? firstPageText(*first) : QString())) {
        const auto n = firstPageNumber(txtFirstPageNumber->text());
        if (!n) return refuse(txtFirstPageNumber);
        setIf(FirstPageNumber, codeValue(*n));
    }

    // 余白
    const auto lengths = lengthBoxes();
    for (const auto& [b, which] : lengths) {
        const auto p = numberOf(g[which]);
        if (b->text() == (p ? centimetresText(*p) : QString())) continue;
        const auto typed = marginPoints(b->text());
        if (!typed) return refuse(b);
        // A changed margin is stored as points, converted from the typed centimetres by
        // marginPoints.
        out[which] = pointsValue(*typed);
    }
    // The fit check reads out, so a changed paper size or orientation counts; if any of the three
    // is missing the check is skipped, and a missing orientation counts as portrait.
    const auto left = numberOf(out[LeftMargin]), right = numberOf(out[RightMargin]);
    const auto paper = codeOf(out[PaperSize]);
    if (left && right && paper &&
        !marginsFit(*left, *right, *paper, codeOf(out[Orientation]) == code::Landscape))
        return refuse(txtLeftMargin);
    const auto flags = flagBoxes();
    for (const auto& [b, which] : flags)
        if (b->isChecked() != flagOf(g[which]).value_or(false)) out[which] = flagValue(b->isChecked());

    // ヘッダー/フッター
    const std::pair<QLineEdit*, Value> texts[] = {
        {txtLeftHeader, LeftHeader}, {txtCenterHeader, CenterHeader}, {txtRightHeader, RightHeader},
        {txtLeftFooter, LeftFooter}, {txtCenterFooter, CenterFooter}, {txtRightFooter, RightFooter}};
    for (const auto& [b, which] : texts) {
        if (b->text() == textOf(g[which]).value_or(QString())) continue;
        // The length limit counts UTF-16 code units, as QString::size does.
        if (b->text().size() > kMaxHeaderPart) return refuse(b);
        out[which] = textValue(b->text());
    }

    // シート
    const std::pair<QLineEdit*, Value> titles[] = {{txtPrintTitleRows, PrintTitleRows},
                                                   {txtPrintTitleColumns, PrintTitleColumns}};
    for (const auto& [b, which] : titles) {
        if (b->text() == textOf(g[which]).value_or(QString())) continue;
        // The normalised form that office::normalTitleRows or normalTitleColumns returns is
        // stored, not the text as typed.
        const auto normal = which == PrintTitleRows ? office::normalTitleRows(b->text())
                                                    : office::normalTitleColumns(b->text());
        if (!normal) return refuse(b);
        out[which] = textValue(*normal);
    }
    // With no comment entry selected, PrintComments comes back as given.
    if (cboPrintComments->currentIndex() >= 0)
        setIf(PrintComments, codeValue(cboPrintComments->currentData().toInt()));
    if (optDownThenOver->isChecked() || optOverThenDown->isChecked())
        setIf(Order, codeValue(optDownThenOver->isChecked() ? code::DownThenOver : code::OverThenDown));
    // result_ changes only here, after every check has passed.
    result_ = out;
    return true;
}

std::optional<PageValues> SP_Page_Dialog(const PageValues& values) {
    // A set handler answers in place of the dialog, with the same values in and the same result
    // out.
    if (handler()) return handler()(values);
    Dlg_PageSetup dlg(values);
    // Cancel or closing the window gives nothing.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.values();
}

// Passing nullptr empties the handler, so the dialog is shown again; the old handler is returned
// so a caller can put it back.
PageDialogHandler setPageDialogHandler(PageDialogHandler h) { return std::exchange(handler(), std::move(h)); }

}  // namespace kx::xaspage
