#include "tips.h"

#include "platform/ansitext.h"
#include "platform/mcicommand.h"
#include "store/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace yz::utilities {

QStringList splitTips(const QString& text) {
    QStringList tips;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        tips << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        tips << text.mid(start);
    return tips;
}

QStringList parseTips(const QByteArray& bytes) {
    return splitTips(decodeAnsiText(bytes));
}

QString programFile(const QString& relative) {
    return QDir::toNativeSeparators(mci::resolvePath(programPath(relative)));
}

std::optional<QStringList> readTips(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseTips(f.readAll());
}

int pickTipNumber(double r, qsizetype count) {
    if (count <= 0)
        return 1;
    // r just below 1 times a large count can round up to count itself.
    const double n = std::floor(r * double(count) + 1.0);
    return int(qBound<double>(1.0, n, double(count)));
}

QString readFullView() {
    const QString path = programFile(kTipsFileInFullView);
    QFile f(path);
    if (!QFileInfo(path).isFile()) {
        // Created where the tips belong, never elsewhere: the data folder must be there.
        const QString folder = programFile(QStringLiteral("data"));
        if (QFileInfo(folder).isDir()) {
            QFile made(QDir(folder).filePath(QStringLiteral("tipofday.dat")));
            if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                made.close();
        }
        return {};
    }
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeAnsiText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString missingTipsNotice() {
    return QStringLiteral("文件 ") + kTipsFileAtLoad + QStringLiteral(" 没有被找到吗? ") +
           QStringLiteral("\n\n") + QStringLiteral("创建文本文件名为 ") + kTipsFileAtLoad +
           QStringLiteral(" 使用记事本每行写一条提示。 ") +
           QStringLiteral("然后改为.dat后缀将它存放在本程序所在的目录下data文件夹内 ");
}

QString addTipsMessage() {
    return QStringLiteral("\n添加提示：\n用记事本打开程序目录data文件夹内的tipofday.dat文件\n"
                          "   【自行添加：按原格式书写每条不超过200字】");
}

} // namespace yz::utilities
