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

WordExport ExportToWord(const QString& text) {
    return ExportToWord(text, exportFolder());
}

WordExport ExportToWord(const QString& text, const QString& folder) {
    WordExport result{folder, {}, false};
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
        return result;
    result.path = path;
    result.opened = wordProcessor().openDocument(path);
    if (result.opened)
        app->document = path;
    return result;
}

QString exportMessage(const WordExport& result) {
    if (result.path.isEmpty())
        return QStringLiteral("^_^ 导出失败：无法在“") + QDir::toNativeSeparators(result.folder) +
               QStringLiteral("”里保存Word文档。");
    const QString saved =
        QStringLiteral("已导出为Word文档，保存在：\n") + QDir::toNativeSeparators(result.path);
    if (result.opened)
        return saved;
    return QStringLiteral("^_^ ") + saved +
           QStringLiteral(
               "\n这台电脑上没有能打开它的文字处理软件，可以把它复制到装有Word的电脑上打开。");
}

} // namespace yz
