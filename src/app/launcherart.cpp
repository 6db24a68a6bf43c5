#include "launcherart.h"

#include "ui/picturecache.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

static void initLauncherResources() {
    Q_INIT_RESOURCE(launcher);
}

namespace yz::art {
namespace {

qreal ratio() {
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QByteArray svgSource(const QString& name) {
    static QHash<QString, QByteArray> sources;
    auto it = sources.find(name);
    if (it != sources.end())
        return *it;
    initLauncherResources();
    QFile f(QStringLiteral(":/launcher/") + name + QStringLiteral(".svg"));
    return sources[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One parsed drawing per source text: the eight buttons share theirs.
QSvgRenderer& renderer(const QByteArray& svg) {
    static QHash<QByteArray, std::shared_ptr<QSvgRenderer>> parsed;
    auto& slot = parsed[svg];
    if (!slot)
        slot = std::make_shared<QSvgRenderer>(svg);
    return *slot;
}

// A transparent pixmap of `size` logical pixels with the SVG drawn over all of it.
QPixmap render(const QByteArray& svg, QSize size) {
    const qreal dpr = ratio();
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer(svg).render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

const QStringList& captionFamilies() {
    static const QStringList families = {
        QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Microsoft YaHei")};
    return families;
}

QFont captionFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setFamilies(captionFamilies());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Text with a soft shadow, centred in rect.
void drawCaption(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                 const QColor& color, const QColor& shadow, qreal spacing) {
    QFont f = font;
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(f);
    p.setPen(shadow);
    p.drawText(rect.translated(0, 1), Qt::AlignCenter, text);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, text);
}

// Everything the pictures depend on: the drawings, the family their captions
// come out in, and the toolkit that draws them. Bump the drawing number when
// the drawing code here changes.
QByteArray drawingSource() {
    QByteArray source = QByteArrayLiteral("launcher drawing 1; Qt ") + qVersion();
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : captionFamilies())
        if (installed.contains(family, Qt::CaseInsensitive)) {
            source += "; captions in " + family.toUtf8();
            break;
        }
    initLauncherResources();
    QStringList files;
    for (QDirIterator it(QStringLiteral(":/launcher")); it.hasNext();)
        files << it.next();
    files.sort();
    for (const QString& file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            source += '\0' + file.toUtf8() + '\0' + f.readAll();
    }
    return source;
}

// Drawing the launcher's artwork (SVG, and captions in a CJK face that is
// loaded for them alone) costs more than the rest of its start together; the
// finished pictures are read back from the user's cache folder instead.
ui::PictureCache& cache() {
    static ui::PictureCache pictures(QStringLiteral("launcher"), drawingSource());
    return pictures;
}

QPixmap cached(const QString& name, QSize size, const std::function<QPixmap()>& draw) {
    return cache().picture(name, size, ratio(), draw);
}

QPixmap drawWideButton(const QString& caption, QSize size, bool hover) {
    QPixmap pm =
        render(svgSource(hover ? QStringLiteral("button_hover") : QStringLiteral("button")), size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Three characters get wider spacing, so that all eight captions take
    // about the same width between the ornaments.
    const qreal spacing = caption.size() <= 3 ? 5.0 : 1.0;
    const QRectF textRect(0, 0, size.width(), size.height() - 2);
    drawCaption(p, textRect, caption, captionFont(14, true),
                hover ? QColor(0xff, 0xec, 0xb0) : QColor(0xf8, 0xf1, 0xdc),
                QColor(0x0b, 0x26, 0x1a, hover ? 150 : 120), spacing);
    return pm;
}

QPixmap drawRoundIcon(const QString& glyph, QSize size, bool hover) {
    QPixmap pm =
        render(svgSource(hover ? QStringLiteral("disc_hover") : QStringLiteral("disc")), size);
    QByteArray g = svgSource(QStringLiteral("glyph_") + glyph);
    g.replace("GLYPH", hover ? "#143d2b" : "#f0d78c");
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer(g).render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

QPixmap drawLogo(QSize size, bool hover) {
    QPixmap pm =
        render(svgSource(hover ? QStringLiteral("logo_hover") : QStringLiteral("logo")), size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF textRect(0, size.height() * 0.64, size.width(), size.height() * 0.32);
    drawCaption(p, textRect, QStringLiteral("砚舟书斋"), captionFont(16, true),
                hover ? QColor(0x1a, 0x6b, 0x4a) : QColor(0x1e, 0x5a, 0x40),
                QColor(0xc9, 0xa4, 0x4c, 110), 2.0);
    return pm;
}

QPixmap drawSeal(const QString& character, QSize size) {
    QPixmap pm = render(svgSource(QStringLiteral("seal")), size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawCaption(p, QRectF(QPointF(0, 0), QSizeF(size)), character,
                captionFont(size.height() * 0.55, true), QColor(0xfb, 0xf0, 0xdc),
                QColor(0x6e, 0x18, 0x12, 90), 0);
    return pm;
}

QString look(bool hover) {
    return hover ? QStringLiteral("hover") : QStringLiteral("normal");
}

} // namespace

QPixmap wideButton(const QString& caption, QSize size, bool hover) {
    return cached(QStringLiteral("button-%1-%2").arg(caption, look(hover)), size,
                  [&] { return drawWideButton(caption, size, hover); });
}

QPixmap roundIcon(const QString& glyph, QSize size, bool hover) {
    return cached(QStringLiteral("icon-%1-%2").arg(glyph, look(hover)), size,
                  [&] { return drawRoundIcon(glyph, size, hover); });
}

QPixmap logo(QSize size, bool hover) {
    return cached(QStringLiteral("logo-%1").arg(look(hover)), size,
                  [&] { return drawLogo(size, hover); });
}

QPixmap seal(const QString& character, QSize size) {
    return cached(QStringLiteral("seal-%1").arg(character), size,
                  [&] { return drawSeal(character, size); });
}

QPixmap background(QSize size) {
    return cached(QStringLiteral("background"), size,
                  [&] { return render(svgSource(QStringLiteral("background")), size); });
}

QPixmap panel(QSize size) {
    return cached(QStringLiteral("panel"), size,
                  [&] { return render(svgSource(QStringLiteral("panel")), size); });
}

QPixmap storedLook(const QString& name, QSize size) {
    return cache().stored(name, size, ratio());
}

void keepLook(const QString& name, const QPixmap& look) {
    cache().store(name, look.deviceIndependentSize().toSize(), look.devicePixelRatio(), look);
}

} // namespace yz::art
