// The source folders form layers, and includes run only downwards: the store
// and the platform services at the bottom, the shared window patterns (ui)
// above them, the modules' windows and logic above those, and the application
// folder (start-up, the launcher, the window list) on top, included by none.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

class TestLayering : public QObject {
    Q_OBJECT

    static int layerOf(const QString& folder) {
        static const QHash<QString, int> layers{
            {"store", 0},   {"platform", 0}, {"ui", 1},        {"selftest", 2}, {"reading", 2},
            {"editors", 2}, {"browsers", 2}, {"utilities", 2}, {"search", 2},   {"app", 3}};
        return layers.value(folder, -1);
    }

private slots:
    void includesRunDownwards() {
        const QString src = QStringLiteral(YZ_SOURCE_DIR "/src");
        const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/"),
                                         QRegularExpression::MultilineOption);
        QStringList wrong;
        int files = 0;
        QDirIterator it(src, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString folder = QDir(src).relativeFilePath(path).section('/', 0, 0);
            const int from = layerOf(folder);
            QVERIFY2(from >= 0, qPrintable("a source folder without a layer: " + folder));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                const int to = layerOf(target);
                if (to < 0)
                    continue; // not one of ours
                if (to > from)
                    wrong << QDir(src).relativeFilePath(path) + " includes " + target + "/";
            }
        }
        QVERIFY(files > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }
};

QTEST_APPLESS_MAIN(TestLayering)
#include "tst_layering.moc"
