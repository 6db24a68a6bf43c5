#include "shapecontrol.h"

#include <QPainter>

namespace yz::ui {

ShapeControl::ShapeControl(QWidget* parent, const QString& name, int radius, const QColor& border,
                           int borderWidth, const QColor& fill)
    : QWidget(parent), radius_(radius), border_(border), borderWidth_(borderWidth), fill_(fill) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeControl::setFillColor(const QColor& fill) {
    fill_ = fill;
    update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = borderWidth_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setPen(borderWidth_ > 0 && border_.isValid() ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    p.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
    if (radius_ > 0)
        p.drawRoundedRect(r, radius_, radius_);
    else
        p.drawRect(r);
}

} // namespace yz::ui
