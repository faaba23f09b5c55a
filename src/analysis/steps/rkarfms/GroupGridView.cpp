/*
 * Builds the on-screen group grid: the colours of each group, the six-option group selector,
 * clickable cells and the view that owns a GroupGrid. A GridCell only reports which cell asked to
 * be painted; GroupGridView then asks its selected callback for the group, updates its GroupGrid,
 * recolours that cell and emits painted. setGrid and SP_Grid_SetAll replace the whole model and
 * recolour all 125 cells without emitting painted, and paint changes one cell without emitting it
 * either.
 */
#include "analysis/steps/rkarfms/GroupGridView.h"

#include "shared/ui/Form.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>

namespace kx::rkarfms {

QColor cellColor(Group g) {
    switch (g) {
        case Group::A: return QColor(255, 0, 0);
        case Group::B: return QColor(255, 128, 0);
        case Group::C: return QColor(0, 255, 0);
        case Group::D: return QColor(0, 255, 255);
        case Group::E: return QColor(192, 192, 255);
        case Group::X: break;
    }
    // X and any other value fall through to the application palette's button colour, so
    // unclassified cells look like plain buttons.
    return QApplication::palette().color(QPalette::Button);
}

QColor captionHue(Group g) {
    switch (g) {
        case Group::A: return QColor(255, 0, 0);
        case Group::B: return QColor(255, 128, 0);
        // C and E captions are darker than their cell colours in cellColor.
        case Group::C: return QColor(0, 192, 0);
        case Group::D: return QColor(0, 255, 255);
        case Group::E: return QColor(128, 128, 255);
        case Group::X: break;
    }
    // A default QColor is invalid, which groupSelector tests to leave the X caption in its default
    // text colour.
    return {};
}

std::array<QRadioButton*, 6> groupSelector(QWidget* frame, int left, int top) {
    static const char16_t* const captions[6] = {u"グループＡ", u"グループＢ", u"グループＣ",
                                                u"グループＤ", u"グループＥ", u"未分類"};
    std::array<QRadioButton*, 6> options{};
    for (Group g : kGroups) {
        const int k = static_cast<int>(g) - 1;
        // Options sit 1500 twips apart and are 1440 wide; X (k = 5) starts at left + 7500.
        QRadioButton* o = ui::option(frame, QStringLiteral("lblGrp_") + groupLetter(g),
                                     QString::fromUtf16(captions[k]), {left + k * 1500, top, 1440, 300});
        if (captionHue(g).isValid()) ui::setTextColor(o, captionHue(g));
        options[static_cast<std::size_t>(k)] = o;
    }
    // Index 5 is X, so a new selector starts on unclassified.
    options[5]->setChecked(true);
    return options;
}

Group selectedGroup(const std::array<QRadioButton*, 6>& options) {
    // If no option is checked the result is X; if several are, the last in A..X order wins.
    Group selected = Group::X;
    for (Group g : kGroups)
        if (options[static_cast<std::size_t>(g) - 1]->isChecked()) selected = g;
    return selected;
}

void selectGroup(const std::array<QRadioButton*, 6>& options, Group g) {
    // g must be one of the six groups; its value minus 1 picks the option.
    options[static_cast<std::size_t>(g) - 1]->setChecked(true);
}

namespace {

// Cells are 420 by 300 twips but placed 390 and 270 apart, so the borders of neighbouring cells
// overlap by 30 twips.
constexpr int kCellWidth = 420, kCellHeight = 300;
constexpr int kPitchX = 390, kPitchY = 270;
// One block frame per 2520 twips; the frame is 60 narrower, leaving a gap between frames.
constexpr int kBlockPitch = 2520;
constexpr int kCellsLeft = 450, kCellsTop = 480;  // inside a block frame

bool paintsWhileMoving(Qt::KeyboardModifiers m) {
    return m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

// Mouse tracking makes move events arrive with no button held, which the modifier painting in
// mouseMoveEvent needs; autoFillBackground lets the palette's Window colour set by show be drawn.
GridCell::GridCell(QWidget* parent, int index) : QLabel(parent), index_(index) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void GridCell::mousePressEvent(QMouseEvent* event) {
    // Only a left-button press arms the click; any other button disarms it.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void GridCell::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when the left button is both pressed and released inside this cell;
    // dragging out before release paints nothing.
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit paintAsked(index_);
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
}

void GridCell::mouseMoveEvent(QMouseEvent* event) {
    // The buttons are not looked at: with a key held, a move paints.
    if (paintsWhileMoving(event->modifiers()) && rect().contains(event->position().toPoint()))
        emit paintAsked(index_);
    QLabel::mouseMoveEvent(event);
}

GroupGridView::GroupGridView(QWidget* container, const ui::TwipsRect& origin, scoring::Viewpoint view,
                             std::function<Group()> selected)
    : QObject(container), selected_(std::move(selected)), view_(view) {
    // The viewpoint's integer value indexes this text to pick the block letter.
    static const char* const letters = "RFM";
    const auto viewIndex = static_cast<int>(view);
    // Blocks by the viewpoint's digit; rows by M (R on the M viewpoint);
    // columns by the remaining digit.
    const char blockLetter = letters[viewIndex];
    // Traced: the R view has blocks R, rows M, columns F; the F view blocks F, rows M, columns R;
    // the M view blocks M, rows R, columns F.
    const char rowLetter = view == scoring::Viewpoint::M ? 'R' : 'M';
    const char columnLetter = view == scoring::Viewpoint::F ? 'R' : 'F';
    for (int block = 0; block < 5; ++block) {
        // Block 0 is digit 5, so blocks run 5 .. 1 from left to right, as do rows and columns
        // inside a block.
        const int digit = 5 - block;
        const QString blockName = QString(QLatin1Char(blockLetter)) + QString::number(digit);
        QGroupBox* frame = ui::frame(container, QStringLiteral("fraBlock_%1").arg(digit), blockName,
                                     {origin.x + block * kBlockPitch, origin.y, kBlockPitch - 60, kHeight});
        for (int k = 0; k < 5; ++k) {
            const QString d = QString::number(5 - k);
            ui::label(frame, QStringLiteral("lblCol_%1_%2").arg(digit).arg(5 - k),
                      QLatin1Char(columnLetter) + d, {kCellsLeft + k * kPitchX + 60, 240, 0, 0});
            ui::label(frame, QStringLiteral("lblRow_%1_%2").arg(digit).arg(5 - k), QLatin1Char(rowLetter) + d,
                      {90, kCellsTop + k * kPitchY + 30, 0, 0});
        }
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Index runs block by block, then row, then column; for example block 1, row 2,
                // col 3 gives 25 + 10 + 3 + 1 = 39.
                const int index = block * 25 + row * 5 + col + 1;
                auto* c = new GridCell(frame, index);
                c->setObjectName(QStringLiteral("lbl") + QLatin1Char(blockLetter) + QStringLiteral("54321_") +
                                 QString::number(index));
                c->setGeometry(ui::toPixels(
                    {kCellsLeft + col * kPitchX, kCellsTop + row * kPitchY, kCellWidth, kCellHeight}));
                // The caption comes from the viewpoint's own mapping, so the same index can show
                // different codes on the three viewpoints.
                c->setText(scoring::SP_Rfm_IdxToCode(view, index));
                connect(c, &GridCell::paintAsked, this, &GroupGridView::SP_Cell_Paint);
                // cells_ is 0-based, as cell() reads it.
                cells_[static_cast<std::size_t>(index - 1)] = c;
            }
        }
    }
    // grid_ still holds its initial all-X state here, so every cell starts in the unclassified
    // colour.
    for (int i = 1; i <= kParamGroupCells; ++i)
        show(i);
}

void GroupGridView::setGrid(const GroupGrid& grid) {
    grid_ = grid;
    for (int i = 1; i <= kParamGroupCells; ++i)
        show(i);
}

void GroupGridView::SP_Cell_Paint(int index) {
    // The group is asked for at paint time, so a change of selection affects only later paints.
    const Group g = selected_();
    paint(index, g);
    emit painted(index, g);
}

void GroupGridView::paint(int index, Group g) {
    grid_.SP_Cell_Paint(index, g);
    show(index);
}

void GroupGridView::SP_Grid_SetAll() {
    // Unlike SP_Cell_Paint this emits nothing, although every cell changes.
    grid_.SP_Grid_SetAll(selected_());
    for (int i = 1; i <= kParamGroupCells; ++i)
        show(i);
}

void GroupGridView::show(int index) {
    GridCell* c = cell(index);
    QPalette p = c->palette();
    // Only the background follows the group; the text colour is reset each time to the
    // application's window text colour.
    p.setColor(QPalette::Window, cellColor(grid_.at(index)));
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    c->setPalette(p);
}

}  // namespace kx::rkarfms
