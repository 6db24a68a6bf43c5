#include "storedlooks.h"

#include "launcherart.h"

#include "ui/patterns.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace yz {

StoredLooks::StoredLooks(QWidget* window) : QObject(window), window_(window) {}

void StoredLooks::add(QLabel* label, const QList<QColor>& laterColours) {
    // The colour it has now comes back when the program starts again.
    QList<QColor> colours{label->palette().color(label->foregroundRole())};
    for (const QColor& c : laterColours)
        if (!colours.contains(c))
            colours << c;
    entries_.push_back({label, colours.size() > 1 ? colours : QList<QColor>{}, {}});
    label->installEventFilter(this);
}

QString StoredLooks::lookName(const QLabel* label, const QWidget* window) {
    const QPalette& p = label->palette();
    QByteArray state = label->text().toUtf8();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        state += ';' + QByteArray::number(p.color(g, label->foregroundRole()).rgba(), 16);
    state += ';' + label->font().toString().toUtf8();
    state += ';' + QByteArray::number(int(label->alignment())) + ';' +
             QByteArray::number(label->wordWrap()) + ';' + QByteArray::number(label->margin()) +
             ';' + QByteArray::number(label->indent()) + ';' +
             QByteArray::number(label->isEnabled()) + ';' + label->styleSheet().toUtf8();
    const QPoint at = label->mapTo(window, QPoint(0, 0));
    state += ';' + QByteArray::number(at.x()) + ',' + QByteArray::number(at.y());
    const QByteArray hash =
        QCryptographicHash::hash(state, QCryptographicHash::Md5).toHex().left(16);
    return QStringLiteral("look-%1-%2").arg(label->objectName(), QString::fromLatin1(hash));
}

bool StoredLooks::eventFilter(QObject* watched, QEvent* event) {
    if (finished_ || event->type() != QEvent::Paint)
        return false;
    for (Entry& e : entries_) {
        if (e.label != watched)
            continue;
        const QPixmap look = art::storedLook(lookName(e.label, window_), e.label->size());
        if (look.isNull())
            return false;
        // The look holds the ground under the label too, so it is copied as it is.
        QPainter p(e.label);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawPixmap(QPoint(0, 0), look);
        e.shown = look;
        return true;
    }
    return false;
}

QPixmap StoredLooks::drawnLook(QLabel* label) const {
    return window_->grab(QRect(label->mapTo(window_, QPoint(0, 0)), label->size()));
}

void StoredLooks::finish() {
    if (finished_)
        return;
    finished_ = true;
    const auto pixels = [](const QPixmap& pm) {
        return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (Entry& e : entries_) {
        if (!e.label)
            continue;
        e.label->removeEventFilter(this);
        if (e.label->window() != window_ || e.label->size().isEmpty())
            continue;
        const QPixmap real = drawnLook(e.label);
        // A stored look that was right says that the others kept with it are too.
        if (!e.shown.isNull() && pixels(e.shown) == pixels(real))
            continue;
        art::keepLook(lookName(e.label, window_), real);
        if (!e.shown.isNull())
            e.label->update();
        e.shown = QPixmap();
        if (e.colours.isEmpty())
            continue;
        const QPalette before = e.label->palette();
        for (const QColor& c : e.colours) {
            ui::setTextColor(e.label, c);
            art::keepLook(lookName(e.label, window_), drawnLook(e.label));
        }
        e.label->setPalette(before);
    }
}

} // namespace yz
