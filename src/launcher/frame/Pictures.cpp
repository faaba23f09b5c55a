/*
 * Paints the launcher's pictures with QPainter: six tiled patterns chosen by a 1-based index, the
 * suite icon, the welcome scene and the bird. Each pattern has a ground colour that fills the
 * whole image and a slightly darker line colour. Every pattern routine walks a grid that starts
 * one cell before the top-left and runs past the far edges, so shapes that are cut off still cover
 * the borders. The icon and the bird are drawn on a transparent square, and all sizes are
 * fractions of its side.
 */
#include "launcher/frame/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace kx::launcher {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Each pattern is a tile repeated over the picture: a ground and its lines.
struct Pattern {
    QColor ground;
    QColor line;
};

// 青海波: overlapping rings of waves.
void waves(QPainter& p, const QSize& size, const Pattern& c) {
    const double r = 22;
    p.setPen(QPen(c.line, 1.4));
    // Rows are r/2 = 11 apart, starting one row above the top. Every odd row, row −1 included
    // since −1 % 2 is −1, shifts right by r.
    for (int row = -1; row * r / 2 < size.height() + r; ++row) {
        const double y = row * r / 2;
        const double shift = (row % 2) ? r : 0;
        for (double x = -2 * r + shift; x < size.width() + 2 * r; x += 2 * r) {
            // Each of the four rings (radius 22, 16.5, 11 and 5.5) is filled with the ground
            // before it is stroked. Later circles therefore hide the lower parts of earlier ones,
            // which leaves wave crests.
            p.setBrush(c.ground);
            for (double k = 1.0; k > 0.2; k -= 0.25)
                p.drawEllipse(QPointF(x, y), r * k, r * k);
        }
    }
}

// 麻の葉: six-pointed leaves in a hexagonal grid.
void hempLeaves(QPainter& p, const QSize& size, const Pattern& c) {
    const double s = 28;
    // h is the row spacing of the hexagonal grid, 28·√3/2 ≈ 24.2. Odd rows shift by s/2 = 14.
    const double h = s * std::sqrt(3.0) / 2;
    p.setPen(QPen(c.line, 1.0));
    for (int row = -1; row * h < size.height() + h; ++row) {
        for (int col = -1; col * s < size.width() + s; ++col) {
            const QPointF centre(col * s + ((row % 2) ? s / 2 : 0), row * h);
            for (int k = 0; k < 6; ++k) {
                // There are six spokes at 60° steps. Each leaf's side point lies 30° further
                // round, at 2h/3 ≈ 16.2 from the centre.
                const double a = kPi / 3 * k;
                const QPointF tip = centre + QPointF(std::cos(a), std::sin(a)) * s;
                const QPointF side =
                    centre + QPointF(std::cos(a + kPi / 6), std::sin(a + kPi / 6)) * (h * 2 / 3);
                p.drawLine(centre, tip);
                p.drawLine(side, tip);
                p.drawLine(side, centre);
            }
        }
    }
}

// 市松: a checkerboard.
void checks(QPainter& p, const QSize& size, const Pattern& c) {
    const int s = 30;
    p.setPen(Qt::NoPen);
    p.setBrush(c.line);
    // Odd rows start one square in, so with s = 30 the row at y = 30 begins at x = 30 and the
    // squares alternate.
    for (int y = 0; y < size.height(); y += s)
        for (int x = ((y / s) % 2) * s; x < size.width(); x += 2 * s)
            p.drawRect(x, y, s, s);
}

// 七宝: overlapping circles.
void rings(QPainter& p, const QSize& size, const Pattern& c) {
    const double r = 18;
    p.setPen(QPen(c.line, 1.3));
    p.setBrush(Qt::NoBrush);
    // Odd rows shift by r. The radius r√2 ≈ 25.5 equals the distance to the diagonal neighbours'
    // centres, so each circle passes through them.
    for (double y = 0; y < size.height() + r; y += r)
        for (double x = (static_cast<int>(y / r) % 2) ? r : 0; x < size.width() + r; x += 2 * r)
            p.drawEllipse(QPointF(x, y), r * std::sqrt(2.0), r * std::sqrt(2.0));
}

// 矢絣: arrow feathers in columns.
void arrowFeathers(QPainter& p, const QSize& size, const Pattern& c) {
    const double w = 26, h = 40;
    p.setPen(Qt::NoPen);
    p.setBrush(c.line);
    for (int col = 0; col * w < size.width() + w; ++col) {
        const double x = col * w;
        // Odd columns are lifted by h/2 = 20, so neighbouring columns alternate.
        const double lift = (col % 2) ? h / 2 : 0;
        for (double y = -h + lift; y < size.height() + h; y += h) {
            // A slanted quadrilateral spans only the left half of each 26-wide column; its right
            // edge runs from h/4 to 3h/4. The other half stays ground.
            p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + w / 2, y + h / 4),
                                     QPointF(x + w / 2, y + h * 3 / 4), QPointF(x, y + h / 2)}));
        }
    }
}

// 亀甲: a tortoise-shell lattice of hexagons.
void tortoiseShell(QPainter& p, const QSize& size, const Pattern& c) {
    const double r = 20;
    // For point-up hexagons of radius 20 the columns are r√3 ≈ 34.6 apart and the rows 1.5r = 30
    // apart. Odd rows are offset by half a column.
    const double w = r * std::sqrt(3.0);
    p.setPen(QPen(c.line, 1.4));
    p.setBrush(Qt::NoBrush);
    for (int row = -1; row * r * 1.5 < size.height() + r; ++row) {
        for (int col = -1; col * w < size.width() + w; ++col) {
            const QPointF centre(col * w + ((row % 2) ? w / 2 : 0), row * r * 1.5);
            QPolygonF hex;
            for (int k = 0; k < 6; ++k) {
                // The π/6 offset puts a vertex at the top and the bottom, which gives point-up
                // hexagons.
                const double a = kPi / 3 * k + kPi / 6;
                hex << centre + QPointF(std::cos(a), std::sin(a)) * r;
            }
            p.drawPolygon(hex);
            QPolygonF inner;
            for (const QPointF& v : hex)
                inner << centre + (v - centre) * 0.72;
            p.drawPolygon(inner);
        }
    }
}

// A premultiplied-alpha image filled with transparent, so only what is painted later shows.
QImage transparentSquare(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QFont launcherFont(double points, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QImage backgroundPicture(int index, const QSize& size) {
    // An index outside 1..kBackgroundCount, or an empty size, returns a null image.
    if (index < 1 || index > kBackgroundCount || size.isEmpty()) return {};
    // Pale grounds with lines only a little darker.
    static const Pattern patterns[kBackgroundCount] = {
        {QColor(0xEE, 0xF5, 0xFB), QColor(0xC4, 0xD9, 0xEC)},  // waves, pale blue
        {QColor(0xF8, 0xF1, 0xF4), QColor(0xE3, 0xC6, 0xD3)},  // hemp leaves, pale pink
        {QColor(0xF3, 0xF6, 0xEE), QColor(0xE3, 0xEA, 0xD8)},  // checks, pale green
        {QColor(0xFB, 0xF6, 0xEA), QColor(0xE6, 0xD6, 0xAE)},  // rings, pale gold
        {QColor(0xF4, 0xF1, 0xF8), QColor(0xE2, 0xDA, 0xEE)},  // arrow feathers, pale lilac
        {QColor(0xF7, 0xF5, 0xF0), QColor(0xDD, 0xD6, 0xC6)},  // tortoise shell, pale beige
    };
    // Index 1 takes the first colour pair. In the switch below, index 6 falls to the default case,
    // the tortoise shell.
    const Pattern& c = patterns[index - 1];
    // No alpha channel is needed, because the ground fills every pixel before the pattern is
    // drawn.
    QImage image(size, QImage::Format_RGB32);
    image.fill(c.ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
        case 1: waves(p, size, c); break;
        case 2: hempLeaves(p, size, c); break;
        case 3: checks(p, size, c); break;
        case 4: rings(p, size, c); break;
        case 5: arrowFeathers(p, size, c); break;
        default: tortoiseShell(p, size, c); break;
    }
    return image;
}

QImage suiteIcon(int side) {
    QImage image = transparentSquare(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    // A rounded indigo square with three rising bars: the three views of a
    // customer the analysis ranks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x3A, 0x6E));
    // The square is inset by 4% on each side and has corners rounded at 18% of the side.
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    const QColor bars[3] = {QColor(0x8F, 0xD3, 0xE8), QColor(0xF2, 0xC1, 0x4E), QColor(0xE8, 0x6A, 0x5B)};
    for (int i = 0; i < 3; ++i) {
        // Bar heights are 0.25, 0.42 and 0.59 of the side, at x = 0.18, 0.41 and 0.64. All bars
        // stand on the line at 0.80.
        const double height = s * (0.25 + 0.17 * i);
        p.setBrush(bars[i]);
        p.drawRoundedRect(QRectF(s * (0.18 + 0.23 * i), s * 0.80 - height, s * 0.18, height), s * 0.03,
                          s * 0.03);
    }
    p.setBrush(Qt::white);
    // A white base strip 0.72 wide runs under the bars from 0.14.
    p.drawRect(QRectF(s * 0.14, s * 0.80, s * 0.72, s * 0.03));
    return image;
}

QImage welcomePicture(const QSize& size) {
    // No fill is needed, because the gradient below covers the whole rect.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xD6, 0xEC, 0xFA));
    sky.setColorAt(1, QColor(0xF7, 0xFB, 0xFF));
    p.fillRect(image.rect(), sky);
    // Two pale hills, the nearer one darker, low enough to leave the text on the sky.
    const QColor hills[2] = {QColor(0xCF, 0xE8, 0xC4), QColor(0xB3, 0xDA, 0xA4)};
    for (int i = 0; i < 2; ++i) {
        QPainterPath hill;
        // The hill tops sit at 0.62h and 0.72h. The second, nearer hill is painted last and
        // overlaps the first.
        const double top = h * (0.62 + 0.1 * i);
        hill.moveTo(0, h);
        hill.lineTo(0, top + h * 0.08);
        // Each curve rises from the left edge at top + 0.08h and ends at the right edge at exactly
        // top.
        hill.cubicTo(w * (0.3 - 0.1 * i), top - h * 0.1, w * (0.6 + 0.1 * i), top + h * 0.15, w, top);
        hill.lineTo(w, h);
        hill.closeSubpath();
        p.fillPath(hill, hills[i]);
    }
    return image;
}

QImage birdPicture(int side) {
    QImage image = transparentSquare(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    p.setPen(Qt::NoPen);
    // A round blue bird facing left: body, wing, eye and beak.
    p.setBrush(QColor(0x3A, 0x7B, 0xC8));
    p.drawEllipse(QRectF(s * 0.15, s * 0.25, s * 0.7, s * 0.55));
    p.setBrush(QColor(0x25, 0x5A, 0x9E));
    p.drawEllipse(QRectF(s * 0.42, s * 0.42, s * 0.36, s * 0.22));
    p.setBrush(Qt::white);
    // The white eye and the black pupil share the centre (0.32, 0.42), so the pupil sits in the
    // middle of the eye.
    p.drawEllipse(QRectF(s * 0.26, s * 0.36, s * 0.12, s * 0.12));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(s * 0.29, s * 0.39, s * 0.06, s * 0.06));
    p.setBrush(QColor(0xF2, 0xA9, 0x3B));
    // The beak's point at x = 0.02 sticks out past the body's left edge at 0.15, so the bird faces
    // left.
    const QPointF beak[3] = {{s * 0.17, s * 0.45}, {s * 0.02, s * 0.5}, {s * 0.18, s * 0.55}};
    p.drawPolygon(beak, 3);
    return image;
}

}  // namespace kx::launcher
