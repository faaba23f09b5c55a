/*
 * Builds the modal template picker around one TemplateList and turns its buttons, function keys
 * and list clicks into calls on that list. Each request returns a Next value, and follow then
 * refreshes the list box, moves the focus, or accepts the dialog. SP_TemPlate_Syori drives one
 * use: prepare resets the status and relists the folder, exec blocks until accept or reject, and
 * the status and name are then read from the list. Because the dialog is a single instance that is
 * only hidden, its text boxes and radio choice carry over from one use to the next.
 */
#include "analysis/params/TemplatePicker.h"

#include "shared/startup/SysCm.h"
#include "shared/ui/WindowPlacement.h"

#include "analysis/params/AnalysisParam.h"
#include "analysis/params/ParamFolder.h"
#include "shared/controls/ImText.h"
#include "shared/ui/FunctionKeys.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx {

namespace {

// Sets the object name and hands the widget back, so a widget can be created, named and stored in
// one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

FRM_TEMPLATE& FRM_TEMPLATE::instance() {
    // Made on the first call with no parent and never deleted; every later call returns the same
    // dialog.
    static FRM_TEMPLATE* form = new FRM_TEMPLATE;  // lives as long as the program
    return *form;
}

FRM_TEMPLATE::FRM_TEMPLATE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_TEMPLATE"));
    setModal(true);

    Label1 = named(new QLabel(QStringLiteral("保存されているテンプレート")), "Label1");
    List1 = named(new QListWidget, "List1");
    // The lines are laid out in columns by character count.
    List1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    List1->setMinimumSize(520, 300);
    lblSyoMODE = named(new QLabel(QStringLiteral("テンプレート名")), "lblSyoMODE");
    txtSyosiki = named(new controls::ImText, "txtSyosiki");
    cmdF1 = named(new QPushButton(QStringLiteral("F1:名前順")), "cmdF1");
    cmdF2 = named(new QPushButton(QStringLiteral("F2:日付時刻順")), "cmdF2");
    cmdF4 = named(new QPushButton(QStringLiteral("F4:ﾃﾝﾌﾟﾚｰﾄからの削除")), "cmdF4");
    cmdF6 = named(new QPushButton(QStringLiteral("F6:読込")), "cmdF6");
    cmdF8 = named(new QPushButton(QStringLiteral("F8:保存")), "cmdF8");
    cmdESC = named(new QPushButton(QStringLiteral("ESC:ｷｬﾝｾﾙ")), "cmdESC");
    Label2 = named(new QLabel(QStringLiteral("絞り込み")), "Label2");
    txtGrepMoji = named(new controls::ImText, "txtGrepMoji");
    txtGrepMoji2 = named(new controls::ImText, "txtGrepMoji2");
    optNasi = named(new QRadioButton(QStringLiteral("なし")), "optNasi");
    optAnd = named(new QRadioButton(QStringLiteral("かつ")), "optAnd");
    optOr = named(new QRadioButton(QStringLiteral("または")), "optOr");
    // "なし" starts checked, so a first narrowing uses the first word only.
    optNasi->setChecked(true);
    cmdGrepOn = named(new QPushButton(QStringLiteral("絞込")), "cmdGrepOn");
    cmdGrepOff = named(new QPushButton(QStringLiteral("絞込解除")), "cmdGrepOff");
    Label3 = named(new QLabel(QStringLiteral("注意：全角／半角は区別されます")), "Label3");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblSyoMODE);
    nameRow->addWidget(txtSyosiki, 1);

    auto* grepRow = new QGridLayout;
    grepRow->addWidget(Label2, 0, 0);
    grepRow->addWidget(txtGrepMoji, 0, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(optNasi);
    options->addWidget(optAnd);
    options->addWidget(optOr);
    grepRow->addLayout(options, 0, 2);
    grepRow->addWidget(txtGrepMoji2, 0, 3);
    grepRow->addWidget(cmdGrepOn, 0, 4);
    grepRow->addWidget(cmdGrepOff, 0, 5);
    grepRow->addWidget(Label3, 1, 1, 1, 5);

    auto* keys = new QHBoxLayout;
    for (QPushButton* b : {cmdF1, cmdF2, cmdF4, cmdF6, cmdF8})
        keys->addWidget(b);
    keys->addStretch();
    keys->addWidget(cmdESC);

    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addWidget(List1, 1);
    top->addLayout(nameRow);
    top->addLayout(grepRow);
    top->addLayout(keys);

    // Each function key is bound to the button carrying its label, and cmdESC is set as the cancel
    // button, so keys and clicks reach the same handlers.
    auto* fk = ui::FunctionKeys::install(this);
    fk->bind(Qt::Key_F1, cmdF1);
    fk->bind(Qt::Key_F2, cmdF2);
    fk->bind(Qt::Key_F4, cmdF4);
    fk->bind(Qt::Key_F6, cmdF6);
    fk->bind(Qt::Key_F8, cmdF8);
    fk->setCancelButton(cmdESC);

    connect(cmdF1, &QPushButton::clicked, this, [this] {
        list_.display(QStringLiteral("FNAME"));
        refreshList();
    });
    connect(cmdF2, &QPushButton::clicked, this, [this] {
        // Any key but "FNAME" sorts by date, so "FDATE" acts only as a label here.
        list_.display(QStringLiteral("FDATE"));
        refreshList();
    });
    connect(cmdF4, &QPushButton::clicked, this, [this] { follow(list_.requestDelete(txtSyosiki->text())); });
    connect(cmdF6, &QPushButton::clicked, this, [this] { follow(list_.requestLoad(txtSyosiki->text())); });
    connect(cmdF8, &QPushButton::clicked, this, [this] { follow(list_.requestSave(txtSyosiki->text())); });
    connect(cmdESC, &QPushButton::clicked, this, &FRM_TEMPLATE::reject);
    connect(cmdGrepOn, &QPushButton::clicked, this, [this] {
        // Or is checked before And, and with neither checked, No applies.
        const auto mode = optOr->isChecked()    ? TemplateList::GrepMode::Or
                          : optAnd->isChecked() ? TemplateList::GrepMode::And
                                                : TemplateList::GrepMode::No;
        follow(list_.grep(txtGrepMoji->text(), txtGrepMoji2->text(), mode));
    });
    connect(cmdGrepOff, &QPushButton::clicked, this, [this] {
        list_.grepOff();
        refreshList();
    });
    // A single click copies the name into the name box; a double click also tries to load.
    connect(List1, &QListWidget::itemClicked, this, &FRM_TEMPLATE::onLineClicked);
    connect(List1, &QListWidget::itemDoubleClicked, this, &FRM_TEMPLATE::onLineDoubleClicked);

    adjustSize();
    centerOnScreen(this);
    SP_Form_WideScreen(this);
}

void FRM_TEMPLATE::prepare(const QString& mode, const QString& kind, const QString& folder) {
    // "WRT" disables loading and "RED" disables saving; any other mode leaves both enabled.
    cmdF6->setEnabled(mode != QLatin1String("WRT"));
    cmdF8->setEnabled(mode != QLatin1String("RED"));
    setWindowTitle(QStringLiteral("テンプレート (使用フォルダ:") + folder + QStringLiteral(")   *.") + kind);
    // Whatever ends this use without a choice answers "NG".
    list_.resetStatus();
    // The folder is listed anew on every use, so files added or removed between uses show up.
    list_.load(folder, kind);
    refreshList();
}

void FRM_TEMPLATE::refreshList() {
    // Clearing first keeps a shortened or re-sorted list from leaving stale lines behind.
    List1->clear();
    List1->addItems(list_.lines());
}

void FRM_TEMPLATE::follow(TemplateList::Next next) {
    switch (next) {
        // done(Accepted) ends exec without going through reject, so the "RE" or "WR" status set by
        // the request survives.
        case TemplateList::Next::Close: done(QDialog::Accepted); break;
        case TemplateList::Next::FocusName: txtSyosiki->setFocus(); break;
        case TemplateList::Next::FocusWord2: txtGrepMoji2->setFocus(); break;
        // A delete or a narrowing changes the lines.
        case TemplateList::Next::Stay: refreshList(); break;
    }
}

void FRM_TEMPLATE::onLineClicked(QListWidgetItem* item) {
    // The name part starts at character 31 of the displayed line; a null item changes nothing.
    if (item) txtSyosiki->setText(TemplateList::nameOfLine(item->text()));
}

void FRM_TEMPLATE::onLineDoubleClicked(QListWidgetItem* item) {
    onLineClicked(item);
    // In save-only mode F6 is disabled, so a double click only fills the name box.
    if (cmdF6->isEnabled()) cmdF6->click();
}

void FRM_TEMPLATE::reject() {
    // The status is set before the dialog closes, so the caller finds "NG" when exec returns.
    list_.cancel();
    QDialog::reject();
}

void SP_TemPlate_Syori(const QString& mode, const QString& kind, QString& path, QString& name,
                       QString& status) {
    FRM_TEMPLATE& form = FRM_TEMPLATE::instance();
    const QString folder = paramDataFolder();
    form.prepare(mode, kind, folder);
    // The return value of exec is not used; the list's status alone tells what was chosen.
    form.exec();
    status = form.list().status();
    // On "NG" the caller's path and name keep their values.
    if (status == QLatin1String("NG")) return;
    name = form.list().selectedName();
    // The path is built the same way removeEntry builds it for deletion: name "abc" and kind "T01"
    // give the folder followed by "abc.T01".
    path = folder + name + QChar('.') + kind;
}

}  // namespace kx
