#pragma once
// Pictures drawn once and then kept, pixel for pixel, in the user's cache
// folder: drawing SVG artwork with its Chinese captions costs a window far more
// at start than reading the finished pixels back.

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

namespace yz::ui {

class PictureCache {
public:
    // A set of pictures under the cache folder. source names everything the
    // drawings depend on (their sources, the fonts they use, the toolkit's
    // version): a set made from another source is never used, and the first
    // new picture of a set removes the set's older folders.
    PictureCache(const QString& set, const QByteArray& source);

    // The picture called name, size logical pixels at the pixel ratio dpr: read
    // from the cache folder, or drawn by draw (a picture of size × dpr pixels)
    // and stored. Without a usable cache folder every picture is drawn.
    QPixmap picture(const QString& name, QSize size, qreal dpr,
                    const std::function<QPixmap()>& draw);
    // The stored picture called name, or a null one.
    QPixmap stored(const QString& name, QSize size, qreal dpr) const;
    // Keeps picture (size × dpr pixels) under name, in place of a stored one.
    void store(const QString& name, QSize size, qreal dpr, const QPixmap& picture);

    // Where the set's pictures are stored.
    QString folder() const { return folder_; }

private:
    QString folder_;
    bool tidied_ = false;
};

} // namespace yz::ui
