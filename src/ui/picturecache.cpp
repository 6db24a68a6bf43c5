#include "picturecache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>

namespace yz::ui {
namespace {

// A stored picture: this header, then premultiplied ARGB32 pixels in the
// machine's byte order, row after row, 4 bytes a pixel. The file is this
// machine's own, so it is read back as it was written.
struct Header {
    char magic[4];
    qint32 width;
    qint32 height;
    qint32 format;
};
static_assert(sizeof(Header) == 16);
constexpr char kMagic[4] = {'Y', 'Z', 'P', 'C'};
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

QString fileName(const QString& name, QSize size, qreal dpr) {
    return QStringLiteral("%1-%2x%3@%4.argb")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(dpr);
}

// Null unless the file holds a whole picture.
QImage readPicture(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Header h{};
    if (f.read(reinterpret_cast<char*>(&h), sizeof h) != qint64(sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat || h.width <= 0 ||
        h.height <= 0 || h.width > 16384 || h.height > 16384)
        return {};
    const qint64 bytes = qint64(h.width) * h.height * 4;
    if (f.size() != qint64(sizeof h) + bytes)
        return {};
    QImage image(h.width, h.height, kFormat);
    if (image.isNull() || image.sizeInBytes() != bytes ||
        f.read(reinterpret_cast<char*>(image.bits()), bytes) != bytes)
        return {};
    return image;
}

// Written whole or not at all: a second program reading at the same moment
// sees the old file or the new one.
void writePicture(const QString& path, const QImage& picture) {
    const QImage image = picture.convertToFormat(kFormat);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.width = image.width();
    h.height = image.height();
    h.format = kFormat;
    f.write(reinterpret_cast<const char*>(&h), sizeof h);
    for (int y = 0; y < image.height(); ++y)
        f.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4);
    f.commit();
}

} // namespace

PictureCache::PictureCache(const QString& set, const QByteArray& source) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return;
    const QByteArray hash =
        QCryptographicHash::hash(source, QCryptographicHash::Md5).toHex().left(16);
    folder_ =
        QDir(cache).filePath(QStringLiteral("pictures/%1-%2").arg(set, QString::fromLatin1(hash)));
}

QPixmap PictureCache::picture(const QString& name, QSize size, qreal dpr,
                              const std::function<QPixmap()>& draw) {
    if (QPixmap kept = stored(name, size, dpr); !kept.isNull())
        return kept;
    const QPixmap drawn = draw();
    store(name, size, dpr, drawn);
    return drawn;
}

QPixmap PictureCache::stored(const QString& name, QSize size, qreal dpr) const {
    Q_ASSERT(!name.contains(QLatin1Char('/')));
    if (folder_.isEmpty())
        return {};
    QImage kept = readPicture(QDir(folder_).filePath(fileName(name, size, dpr)));
    if (kept.isNull())
        return {};
    kept.setDevicePixelRatio(dpr);
    return QPixmap::fromImage(std::move(kept), Qt::NoFormatConversion);
}

void PictureCache::store(const QString& name, QSize size, qreal dpr, const QPixmap& picture) {
    Q_ASSERT(!name.contains(QLatin1Char('/')));
    if (folder_.isEmpty() || picture.isNull())
        return;
    const QString path = QDir(folder_).filePath(fileName(name, size, dpr));
    if (!tidied_) {
        // The set's folders made from other sources (an older program) go.
        tidied_ = true;
        const QDir folder(folder_);
        QDir parent = folder;
        parent.cdUp();
        const QString prefix = folder.dirName().section(QLatin1Char('-'), 0, -2) + QLatin1Char('-');
        const int hashLength = folder.dirName().size() - prefix.size();
        for (const QString& other :
             parent.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
            if (other != folder.dirName() && other.size() == prefix.size() + hashLength &&
                !other.mid(prefix.size()).contains(QLatin1Char('-')))
                QDir(parent.filePath(other)).removeRecursively();
    }
    QDir().mkpath(folder_);
    writePicture(path, picture.toImage());
}

} // namespace yz::ui
