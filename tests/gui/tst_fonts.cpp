// The interface's Chinese font names resolve to installed CJK families of the
// matching look, and those families carry the program's characters.

#include "ui/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chineseNamesResolve_data();
    void chineseNamesResolve();
    void unknownNameIsLeftAlone();
};

void TestFonts::initTestCase() {
    if (yz::fontSubstitutes(QStringLiteral("宋体")).isEmpty())
        QSKIP("no CJK font family installed (fonts-noto-cjk)");
    yz::installFontSubstitutions();
    yz::installFontSubstitutions(); // a second call must not stack the lists
}

void TestFonts::chineseNamesResolve_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("look"); // "Serif" or "Sans" in the family name

    QTest::newRow("宋体") << QStringLiteral("宋体") << "Serif";
    QTest::newRow("新宋体") << QStringLiteral("新宋体") << "Serif";
    QTest::newRow("楷体_GB2312") << QStringLiteral("楷体_GB2312") << "Serif";
    QTest::newRow("楷体") << QStringLiteral("楷体") << "Serif";
    QTest::newRow("仿宋_GB2312") << QStringLiteral("仿宋_GB2312") << "Serif";
    QTest::newRow("隶书") << QStringLiteral("隶书") << "Serif";
    QTest::newRow("华文行楷") << QStringLiteral("华文行楷") << "Serif";
    QTest::newRow("黑体") << QStringLiteral("黑体") << "Sans";
    QTest::newRow("幼圆") << QStringLiteral("幼圆") << "Sans";
}

void TestFonts::chineseNamesResolve() {
    QFETCH(QString, name);
    QFETCH(QString, look);
    if (QFontDatabase::hasFamily(name))
        QSKIP("installed under its own name");

    const QStringList substitutes = yz::fontSubstitutes(name);
    QVERIFY(!substitutes.isEmpty());
    QStringList lower;
    for (const QString& f : substitutes)
        lower << f.toLower(); // Qt keeps substitutes in lower case
    QCOMPARE(QFont::substitutes(name), lower);

    const QFont font(name, 12);
    const QString family = QFontInfo(font).family();
    QCOMPARE(family, substitutes.first());
    // Brush faces fall back to a serif face only when no brush family is installed.
    if (!substitutes.first().contains(u"Kai") && !substitutes.first().contains(u"WenKai"))
        QVERIFY2(family.contains(look), qPrintable(family));
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("砚舟书斋登高望远"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c) + " not in " + family));
}

void TestFonts::unknownNameIsLeftAlone() {
    QVERIFY(yz::fontSubstitutes(QStringLiteral("Arial")).isEmpty());
    QVERIFY(yz::fontSubstitutes(QStringLiteral("宋体 ")).isEmpty());
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
