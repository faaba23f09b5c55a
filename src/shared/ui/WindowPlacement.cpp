/*
 * Places forms on their display: centred on the available area, at a left edge inside one half of
 * a double-width display, or kept on top without moving.
 */
#include "shared/ui/WindowPlacement.h"

#include "shared/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kx {
namespace {

using ui::kTwipsPerPixel;
constexpr int kSingleDisplayTwips = 19200;

}  // namespace

QScreen* screenOf(QWidget* form) {
    QScreen* s = form->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

void centerOnScreen(QWidget* form) {
    if (!form) return;
    QScreen* s = screenOf(form);
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QSize size = form->frameGeometry().size();
    // frameGeometry includes the title bar and borders, so the whole window is centred, not only
    // its contents.
    form->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

std::optional<int> wideScreenLeft(int displayWidth, int formWidth, const QString& side) {
    // Widened to long long so the product cannot overflow; 2560 pixels, for example, is 38400
    // twips, above the limit.
    if (static_cast<long long>(displayWidth) * kTwipsPerPixel <= kSingleDisplayTwips) return std::nullopt;
    const double half = displayWidth / 2.0;
    // For a 2560-pixel display and an 800-pixel form: half 1280, left (1280-800)/2 = 240, so HIDA
    // gives 240 and MIGI 1520.
    const double left = (half - formWidth) / 2.0;
    if (side == QLatin1String("MIGI")) return static_cast<int>(std::lround(left + half));
    if (side == QLatin1String("HIDA")) return static_cast<int>(std::lround(left));
    return std::nullopt;
}

void SP_Form_TopMost(QWidget* form) {
    if (!form) return;
    const QRect place = form->geometry();
    form->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Changing the window flags hides a shown window; show it again where it was.
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    form->setGeometry(place);
    form->show();
}

}  // namespace kx
