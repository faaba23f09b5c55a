/*
 * Keeps which titles of source 1 go out as extra columns, and shows that choice in two lists.
 * ColumnChoice holds the full title list, the chosen titles in output order, and the remaining
 * titles, which it rebuilds after each change. ColumnLists owns the widgets and turns buttons,
 * double clicks and Enter or Space into calls on the choice, redrawing both lists from it after
 * each call. load reads the record, store writes the chosen titles back, and SP_Count_Check
 * refuses more columns than the record holds.
 */
#include "analysis/steps/frame/ColumnLists.h"

#include "platform/ui/MessageBox.h"
#include "shared/ui/Form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace kx::steps {

void ColumnChoice::load(const typAnalysisParam& p) {
    all_.clear();
    chosen_.clear();
    // Stored titles sit in entries 1 .. count, with entry 0 unused; an out-of-range count is
    // clamped, so a negative one reads no titles.
    const int stored = std::clamp<int>(p.intRtaM1TitSu, 0, kParamOutCols);
    const QStringList storedTitles(p.strRtaM1Sitei.begin() + 1, p.strRtaM1Sitei.begin() + 1 + stored);
    // The chosen list follows file order, not stored order: stored C, A over file titles A, B, C
    // loads as A, C. A title the file holds twice is added, and chosen, twice.
    const int count = std::clamp<int>(p.intSprGaiRetS[1], 0, kParamNames);
    for (int j = 1; j <= count; ++j) {
        const QString& t = p.strSprGaiRetN[1][static_cast<std::size_t>(j)];
        all_ << t;
        if (storedTitles.contains(t, Qt::CaseSensitive)) chosen_ << t;
    }
    SP_Column_Rebuild();
}

// There is no check for a title already chosen; the rebuild then drops every equal title from the
// available list.
void ColumnChoice::SP_Column_Add(const QString& title) {
    chosen_ << title;
    SP_Column_Rebuild();
}

void ColumnChoice::SP_Column_Remove(int row) {
    if (row < 0 || row >= chosen_.size()) return;
    chosen_.removeAt(row);
    SP_Column_Rebuild();
}

void ColumnChoice::SP_Column_AddAll() {
    // Takes the file order whole, replacing the order the user built; with every title chosen
    // nothing is left to offer, so no rebuild is called.
    chosen_ = all_;
    available_.clear();
}

void ColumnChoice::clearChosen() {
    chosen_.clear();
    SP_Column_Rebuild();
}

// Example: titles A, B, C with C chosen leave A, B available, in file order.
void ColumnChoice::SP_Column_Rebuild() {
    available_.clear();
    for (const QString& t : all_)
        if (!chosen_.contains(t, Qt::CaseSensitive)) available_ << t;
}

void ColumnChoice::store(typAnalysisParam& p, bool clearAllFirst) const {
    if (clearAllFirst) {
        // Entries are 1-based, so 1 .. kParamOutCols covers every stored column.
        for (int i = 1; i <= kParamOutCols; ++i) {
            p.strRtaM1Sitei[static_cast<std::size_t>(i)].clear();
            p.intRtaM1Sitei[static_cast<std::size_t>(i)] = QStringLiteral("0");
        }
    }
    // Chosen titles past kParamOutCols are dropped here; SP_Count_Check is what stops F12 before
    // that point.
    const int n = std::min<int>(static_cast<int>(chosen_.size()), kParamOutCols);
    p.intRtaM1TitSu = static_cast<std::int16_t>(n);
    for (int i = 1; i <= n; ++i) {
        const QString& t = chosen_[i - 1];
        p.strRtaM1Sitei[static_cast<std::size_t>(i)] = t;
        // The position comes from SP_Column_Index over side 1 of the record as it stands at this
        // call.
        p.intRtaM1Sitei[static_cast<std::size_t>(i)] = QString::number(SP_Column_Index(p, 1, t));
    }
}

namespace {

// The arrow from the first list to the second: a picture, no action.
QPixmap arrowPicture(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x00, 0x00, 0xC0));
    painter.setPen(Qt::NoPen);
    const qreal w = size.width(), h = size.height();
    // A shaft over the middle 30% of the height reaches 55% of the width, then a head from 10% to
    // 90% of the height meets at the right edge's midpoint; for 32 pixels the shaft spans y 11.2
    // .. 20.8.
    const QPointF shape[] = {{0, h * 0.35},       {w * 0.55, h * 0.35}, {w * 0.55, h * 0.1}, {w, h * 0.5},
                             {w * 0.55, h * 0.9}, {w * 0.55, h * 0.65}, {0, h * 0.65}};
    painter.drawPolygon(shape, 7);
    return pm;
}

}  // namespace

ColumnLists::ColumnLists(QWidget* frame, const ColumnListsPlaces& places) : QObject(frame) {
    const QColor darkBlue(0x00, 0x00, 0xC0);
    Label3 = ui::label(frame, "Label3", QStringLiteral("外部データ１（顧客情報）"), places.label3);
    ui::setTextColor(Label3, darkBlue);
    List1_1 = ui::list(frame, "List1_1", places.available);
    cmdAllSet = ui::button(frame, "cmdAllSet", QStringLiteral("全指定"), places.allSet);
    cmdM2KSen = ui::button(frame, "cmdM2KSen", QStringLiteral("指定"), places.add);
    cmdK2MSen = ui::button(frame, "cmdK2MSen", QStringLiteral("解除"), places.remove);
    cmdAllCLEAR = ui::button(frame, "cmdAllCLEAR", QStringLiteral("全解除"), places.allClear);
    // Broken between its words: Japanese has no blanks for a wrap to find.
    Label1_0 = ui::label(frame, "Label1_0", QStringLiteral("ダブルクリック\nでも指定/解除\nできます。"),
                         places.hint);
    ui::setTextColor(Label1_0, QColor(0x80, 0x40, 0x00));
    Image1 = ui::label(frame, "Image1", QString(), places.arrow);
    // Drawn at the label's size in pixels, so it fills the place given in twips.
    Image1->setPixmap(arrowPicture(ui::toPixels(places.arrow).size()));
    Label1_1 = ui::label(frame, "Label1_1", QStringLiteral("出力指定済み項目"), places.label11);
    ui::setTextColor(Label1_1, darkBlue);
    List1_2 = ui::list(frame, "List1_2", places.chosen);

    connect(cmdM2KSen, &QPushButton::clicked, this, &ColumnLists::SP_Column_Add);
    connect(cmdK2MSen, &QPushButton::clicked, this, &ColumnLists::SP_Column_Remove);
    connect(cmdAllSet, &QPushButton::clicked, this, &ColumnLists::SP_Column_AddAll);
    connect(cmdAllCLEAR, &QPushButton::clicked, this, &ColumnLists::clearChosen);
    // Double clicks go through the same methods as the buttons, which read the list's selection.
    connect(List1_1, &QListWidget::itemDoubleClicked, this, [this] { SP_Column_Add(); });
    connect(List1_2, &QListWidget::itemDoubleClicked, this, [this] { SP_Column_Remove(); });
    List1_1->installEventFilter(this);
    List1_2->installEventFilter(this);
}

bool ColumnLists::eventFilter(QObject* watched, QEvent* event) {
    // Enter or Space on an item moves it as a double click does.
    if (event->type() != QEvent::KeyPress || (watched != List1_1 && watched != List1_2))
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Other keys return false, so the list still handles them itself.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
    auto* list = static_cast<QListWidget*>(watched);
    QListWidgetItem* item = list->currentItem();
    // With no current item the key is swallowed and nothing moves.
    if (!item) return true;
    // The add and remove methods read the selection, not the cursor, so the current item is
    // selected first.
    item->setSelected(true);
    const int row = list->row(item);
    if (list == List1_1)
        SP_Column_Add();
    else
        SP_Column_Remove();
    // The cursor stays where the item was, on the next one, nothing selected,
    // as after a double click.
    if (list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1), QItemSelectionModel::NoUpdate);
    return true;
}

void ColumnLists::load(const typAnalysisParam& p) {
    choice_.load(p);
    show();
}

namespace {

int selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    // Only the first selected item counts; -1 when nothing is selected.
    return items.isEmpty() ? -1 : list->row(items.first());
}

const QString kNothingSelected = QStringLiteral("選択されていません");

}  // namespace

void ColumnLists::SP_Column_Add() {
    const int row = selectedRow(List1_1);
    if (row < 0) {
        ui::showMessage(kNothingSelected);
        return;
    }
    // The title, not the row, is passed: the choice appends it at the end of the chosen list.
    choice_.SP_Column_Add(List1_1->item(row)->text());
    show();
}

void ColumnLists::SP_Column_Remove() {
    const int row = selectedRow(List1_2);
    if (row < 0) {
        ui::showMessage(kNothingSelected);
        return;
    }
    // The chosen list shows chosen_ in order, so the row is the same index in it.
    choice_.SP_Column_Remove(row);
    show();
}

void ColumnLists::SP_Column_AddAll() {
    choice_.SP_Column_AddAll();
    show();
}

void ColumnLists::clearChosen() {
    choice_.clearChosen();
    show();
}

void ColumnLists::show() {
    // Both lists are refilled from the choice with no current row and nothing selected, so every
    // move needs a fresh selection.
    for (auto [list, titles] :
         {std::pair{List1_1, &choice_.available()}, std::pair{List1_2, &choice_.chosen()}}) {
        list->clear();
        list->addItems(*titles);
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

StepOutcome ColumnLists::SP_Count_Check() const {
    // Returns nothing when the chosen titles fit; otherwise a critical message, with the focus on
    // the chosen list.
    if (choice_.fitsRecord()) return std::nullopt;
    return StepFailure{QStringLiteral("出力指定済み項目は１００項目以内にしてください"), ui::Icon::Critical,
                       List1_2};
}

}  // namespace kx::steps
