#include "exporttoword.h"

#include "platform/docxwriter.h"
#include "platform/services.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace yz {

std::shared_ptr<WordApplication> WordApp;

QString exportFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir().mkpath(docs))
        return docs;
    return QDir::tempPath();
}

QString newExportPath(const QString& folder) {
    const QString stem = QStringLiteral("砚舟书斋导出-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(stem + QStringLiteral(".docx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.docx").arg(stem).arg(n));
    return path;
}

void ExportToWord(const QString& text) {
    ExportToWord(text, exportFolder());
}

void ExportToWord(const QString& text, const QString& folder) {
    auto app = std::make_shared<WordApplication>();
    WordApp = app;
    // writeDocx refuses an existing file, so a name taken in between is tried again.
    QString path;
    for (int attempt = 0; attempt < 3 && path.isEmpty(); ++attempt) {
        const QString candidate = newExportPath(folder);
        if (writeDocx(candidate, text))
            path = candidate;
    }
    if (path.isEmpty())
        return;
    if (wordProcessor().openDocument(path))
        app->document = path;
    else
        QFile::remove(path);
}

} // namespace yz
