#pragma once
// The small picture of a chart kind on the output screens: a drawing of the
// chart type the run gives that kind (ChartKinds.h), in the screen's colours.
// A click on it reports clicked(), as the kind's option would.

#include "shared/ui/Twips.h"

#include <QAnyStringView>
#include <QColor>
#include <QList>
#include <QWidget>

namespace kx::steps {

class ChartPicture : public QWidget {
    Q_OBJECT
public:
    ChartPicture(QWidget* parent, int chartType, QList<QColor> colors);

    int chartType() const { return type_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int type_;
    QList<QColor> colors_;
};

ChartPicture* chartPicture(QWidget* parent, QAnyStringView name, const ui::TwipsRect& r, int chartType,
                           const QList<QColor>& colors);

}  // namespace kx::steps
