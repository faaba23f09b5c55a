#pragma once
// A label that answers a mouse click: the printer picture of every screen's
// hard copy (shared/hardcopy) and the menu's entries. With mouse tracking on
// it also reports where the pointer moves over it, so an entry can light up
// under the pointer.

#include <QLabel>

namespace kx::ui {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();
    // The pointer's position over the label (only with mouse tracking on).
    void moved(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace kx::ui
