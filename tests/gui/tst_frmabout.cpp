// The about window frmAbout: readme.txt in GBK, UTF-8 or UTF-16, the card at first,
// the two layouts the mouse brings up, the text's colours, and what closes it.

#include "utilities/frmabout.h"

#include "store/paths.h"
#include "testfolder.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextEdit>
#include <QtTest>

using namespace yz;
using yz::test::TestFolder;
using yz::utilities::frmAbout;

namespace {

void mouseOver(QWidget* w, QPoint at = QPoint(2, 2)) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

} // namespace

class TestFrmAbout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    QPointer<frmAbout> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QTextEdit* text() const { return get<QTextEdit>("Text1"); }
    QColor textGround() const { return text()->palette().color(QPalette::Base); }
    void writeReadme(const QByteArray& bytes) {
        QFile f(folder->file("readme.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void open() {
        w = new frmAbout;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    void init() { folder = std::make_unique<TestFolder>(TestFolder::EmptyTables); }
    void cleanup() {
        delete w.data();
        folder.reset();
    }

    void theCardAtFirst() {
        QStringEncoder gbk("GBK");
        writeReadme(gbk.encode(QStringLiteral("砚舟书斋 V3.0\r\n一套学习软件。\r\n")));
        open();
        QCOMPARE(w->layout(), frmAbout::Layout::Card);
        QCOMPARE(w->size(), QSize(ui::px(5145), ui::px(3225)));
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->windowFlags().testFlag(Qt::Tool)); // not in the task bar
        QCOMPARE(w->windowTitle(), QString("关于《砚舟书斋》"));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xD0, 0xEE, 0x66));
        QVERIFY(get("Image1")->isVisible());
        QCOMPARE(get("Image1")->geometry(), ui::twipsRect(70, 91, 4275, 2400));
        QVERIFY(text()->isHidden());
        QCOMPARE(text()->toPlainText(), QStringLiteral("砚舟书斋 V3.0\n一套学习软件。\n"));
        QCOMPARE(textGround(), QColor(0xC0, 0xEE, 0xFC));
        QCOMPARE(get("picIcon")->geometry(), ui::twipsRect(4515, 90, 480, 1920));
        QCOMPARE(get("Command1")->geometry(), ui::twipsRect(4500, 2101, 555, 329));
        QCOMPARE(get<QPushButton>("Command1")->text(), QString("关闭"));
        QCOMPARE(get("Command1")->toolTip(), QString("关闭窗口"));

        auto* motto = get<QLabel>("Label1");
        // Under the picture, as tall as the strip there allows.
        QCOMPARE(motto->geometry(), ui::twipsRect(120, 2500, 4875, 720));
        QVERIFY(motto->y() > get("Image1")->geometry().bottom());
        QVERIFY(motto->geometry().bottom() < w->height());
        QCOMPARE(motto->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
        QVERIFY(motto->isVisible());
        // The motto fits its box in two lines.
        const QRect needed = QFontMetrics(motto->font())
                                 .boundingRect(QRect(0, 0, motto->width(), 1000),
                                               Qt::TextWordWrap | Qt::AlignCenter, motto->text());
        QVERIFY2(needed.height() <= motto->height(), qPrintable(QString::number(needed.height())));
        auto* close = get<QPushButton>("Command1");
        QVERIFY(QFontMetrics(close->font()).horizontalAdvance(close->text()) <= close->width() - 8);
    }

    void overThePicture() {
        writeReadme("readme");
        open();
        mouseOver(get("Image1"));
        QCOMPARE(w->layout(), frmAbout::Layout::OverPicture);
        QCOMPARE(w->size(), QSize(ui::px(5460), ui::px(4035)));
        QVERIFY(get("Image1")->isHidden());
        QVERIFY(text()->isVisible());
        QCOMPARE(text()->geometry(), ui::twipsRect(75, 75, 4530, 3420));
        QCOMPARE(get("picIcon")->pos(), QPoint(ui::px(4789), ui::px(285)));
        QCOMPARE(get("Command1")->pos(), QPoint(ui::px(4725), ui::px(3015)));
        QCOMPARE(textGround(), QColor(0xC0, 0xEE, 0xFC));
        // The motto is still there, under the text.
        QVERIFY(get("Label1")->isVisible());
        QWidget* onMotto = test::visibleAt(w, get("Label1"));
        QVERIFY(onMotto == text() || onMotto == text()->viewport());
        QCOMPARE(test::visibleAt(w, get("picIcon")), get("picIcon"));
        QCOMPARE(test::visibleAt(w, get("Command1")), get("Command1"));
        QVERIFY(get("Command1")->geometry().bottom() < w->height());
    }

    void overTheBackground() {
        writeReadme("readme");
        open();
        mouseOver(w, QPoint(ui::px(4400), ui::px(2300))); // between the picture and the button
        QCOMPARE(w->layout(), frmAbout::Layout::OverBackground);
        QCOMPARE(w->size(), QSize(ui::px(5460), ui::px(3589)));
        QVERIFY(get("Image1")->isHidden());
        QVERIFY(get("Label1")->isHidden());
        QVERIFY(text()->isVisible());
        QCOMPARE(text()->geometry(), ui::twipsRect(75, 75, 4530, 3420));
        QCOMPARE(get("picIcon")->pos(), QPoint(ui::px(4789), ui::px(285)));
        QCOMPARE(get("Command1")->pos(), QPoint(ui::px(4725), ui::px(3015)));
        QCOMPARE(textGround(), ui::highlightText());
        QVERIFY(text()->geometry().bottom() < w->height());
        QVERIFY(get("Command1")->geometry().bottom() < w->height());

        mouseOver(text()->viewport());
        QCOMPARE(textGround(), ui::inactiveCaptionText());
        mouseOver(w, QPoint(ui::px(4700), ui::px(3450)));
        QCOMPARE(textGround(), ui::highlightText());
    }

    void pictureThenBackground() {
        writeReadme("readme");
        open();
        mouseOver(get("Image1"));
        mouseOver(w, QPoint(ui::px(4700), ui::px(3800)));
        QCOMPARE(w->layout(), frmAbout::Layout::OverBackground);
        QCOMPARE(w->size(), QSize(ui::px(5460), ui::px(3589)));
        QVERIFY(get("Label1")->isHidden());
    }

    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the background") << "background";
        QTest::newRow("the close strip") << "picIcon";
        QTest::newRow("关闭") << "Command1";
        QTest::newRow("Enter") << "Return";
    }
    void closing() {
        QFETCH(QString, how);
        writeReadme("readme");
        open();
        if (how == "background")
            // Bare in both the card and the layout the move there brings up.
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                              QPoint(ui::px(4650), ui::px(2550)));
        else if (how == "Return")
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::mouseClick(get(how), Qt::LeftButton, {}, get(how)->rect().center());
        QTRY_VERIFY(!w);
    }

    void clickOnThePictureKeepsItOpen() {
        writeReadme("readme");
        open();
        QTest::mouseClick(get("Image1"), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(w && w->isVisible());
    }

    // A readme saved by a modern editor: UTF-8, or Notepad's "Unicode" (UTF-16
    // with its byte-order mark, either end first).
    void unicodeReadme_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("说明 𠀀\r\n第二行");
        const auto withBom = [&](QStringConverter::Encoding e) {
            QStringEncoder enc(e, QStringEncoder::Flag::WriteBom);
            return QByteArray(enc.encode(text));
        };
        QTest::newRow("UTF-8 with BOM") << withBom(QStringConverter::Utf8);
        QTest::newRow("UTF-16LE") << withBom(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16BE") << withBom(QStringConverter::Utf16BE);
    }
    void unicodeReadme() {
        QFETCH(QByteArray, bytes);
        writeReadme(bytes);
        open();
        QCOMPARE(text()->toPlainText(), QStringLiteral("说明 𠀀\n第二行"));
    }

    void missingReadme() {
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        open();
        QDir::setCurrent(before);
        QVERIFY(text()->toPlainText().contains("readme.txt"));
        QVERIFY(text()->toPlainText().startsWith("^_^ "));
        // Never created, neither beside the program nor in the current directory.
        QVERIFY(!QFile::exists(folder->file("readme.txt")));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }
};

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
