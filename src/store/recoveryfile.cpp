#include "recoveryfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace yz {

QString recoveryText(const QList<DataConnection::PendingEdit>& edits, const QDateTime& when) {
    QString text = QStringLiteral("砚舟书斋：结束时没能保存的修改\n时间：%1\n")
                       .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    for (const DataConnection::PendingEdit& e : edits) {
        text += QStringLiteral("\n==============================\n");
        text += QStringLiteral("文件：%1\n").arg(QDir::toNativeSeparators(e.file));
        text += QStringLiteral("表：%1\n").arg(e.table);
        if (e.newRecord)
            text += QStringLiteral("记录：新记录（没有添加）\n");
        else
            text += QStringLiteral("记录：第 %1 条（编号 %2）\n")
                        .arg(e.position)
                        .arg(e.key ? QString::number(*e.key) : QStringLiteral("?"));
        for (int i = 0; i < e.fields.size(); ++i)
            text += QStringLiteral("\n【%1】\n%2\n").arg(e.fields[i], e.values.value(i).toString());
    }
    return text;
}

QString writeRecoveryFile(const QList<DataConnection::PendingEdit>& edits, const QString& folder) {
    if (edits.isEmpty())
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QDir dir(folder.isEmpty() ? QDir::homePath() : folder);
    const QString stem =
        QStringLiteral("砚舟书斋-未保存的修改-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".txt"));
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.txt").arg(n));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("\xEF\xBB\xBF");
    file.write(recoveryText(edits, now).toUtf8());
    if (!file.commit())
        return {};
    return QDir::toNativeSeparators(path);
}

} // namespace yz
