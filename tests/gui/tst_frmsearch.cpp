// The article search Frmsearch, driven through its controls by their names:
// the compact and expanded forms in twips, the collection choice enabling the
// modes, the echo labels, the three input messages in order, a table of
// searches on a fixture of both collections, the failed-search reset, clear,
// cancel, and the openers (the launcher's Image15, the reader's 查找).
//
// With YZ_SHOTS set to a folder, the tests that reach the named states save
// screenshots there.

#include "reading/frmsearch.h"

#include "app/frmbegin.h"
#include "app/windowlist.h"
#include "captionfit.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/speech_double.h"
#include "reading/articlesearch.h"
#include "reading/frmxue.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QtTest>

using namespace yz;
using yz::reading::Frmsearch;
using yz::test::saveShot;
using yz::test::TestFolder;

namespace {

const QString kArticles = QStringLiteral("砚舟");
const QString kClassics = QStringLiteral("古典名篇");
const QString kIdle = QStringLiteral("正在《登高望远》里进行文章查找...");

void click(QWidget* w) {
    QVERIFY2(w, "no such control");
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
}

} // namespace

class TestFrmsearch : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QPointer<Frmsearch> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QRadioButton* option(const char* group, int i) const {
        return get<QRadioButton>(QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(i));
    }
    QString label(const QString& name) const {
        auto* l = get<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QLineEdit* keyword() const { return get<QLineEdit>("Text1"); }
    // Whether a control is on screen: shown, and with part of it inside the
    // window above the status bar.
    bool inView(const QString& name) const {
        QWidget* c = get(name);
        if (!c || !c->isVisibleTo(w))
            return false;
        const QRect r(c->mapTo(w.data(), QPoint(0, 0)), c->size());
        const int statusTop = get("StatusBar1")->geometry().top();
        return r.intersects(QRect(0, 0, w->width(), statusTop));
    }

    void open() {
        w = ui::showWindowAs<Frmsearch>(QStringLiteral("Frmsearch"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void typeKeyword(const QString& text) {
        keyword()->setFocus();
        keyword()->selectAll();
        QTest::keyClick(keyword(), Qt::Key_Delete);
        // Typed key by key, with what an input method hands over for the rest.
        for (const QChar c : text)
            if (c.unicode() < 0x80)
                QTest::keyClick(keyword(), c.toLatin1());
            else
                keyword()->insert(QString(c));
    }
    void search(int collection, int mode, const QString& typed) {
        click(option("Option2", collection));
        click(option("Option1", mode));
        typeKeyword(typed);
        click(get("Cmdfind"));
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& b : dialogs->boxes)
            out << b.text;
        return out;
    }

private slots:
    void initTestCase() { registerAllWindows(); }

    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        QCOMPARE(folder->insertFixture(schema::kMainFile, kArticles, "search/砚舟.txt"), 8);
        QCOMPARE(folder->insertFixture(schema::kClassicsFile, kClassics, "search/古典名篇.txt"), 3);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
    }
    void cleanup() {
        for (const char* name : {"Frmsearch", "Frmxue"})
            if (QWidget* open = ui::openWindow(QString::fromLatin1(name)))
                open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        folder.reset();
    }

    void opensCompact() {
        open();
        QCOMPARE(w->windowTitle(), QString("登高望远：文章搜索"));
        QCOMPARE(w->size(), ui::clientSize(8220, 2400));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w->statusText(2), kIdle);
        for (int k : {0, 1})
            QVERIFY(!option("Option2", k)->isChecked());
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!option("Option1", i)->isEnabled());
            QVERIFY(!option("Option1", i)->isChecked());
        }
        QVERIFY(!keyword()->isEnabled());
        // Red is its enabled colour; disabled, it is greyed as the system greys it.
        QCOMPARE(keyword()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
        QCOMPARE(keyword()->palette().color(QPalette::Disabled, QPalette::Text),
                 QApplication::palette(keyword()).color(QPalette::Disabled, QPalette::Text));
        QCOMPARE(keyword()->toolTip(), QString("请输入关键字"));
        QVERIFY(get<QPushButton>("Cmdfind")->isDefault());
        QCOMPARE(get("Cmdfind")->toolTip(), QString("祝你好运！"));
        QCOMPARE(get("Command3")->toolTip(), QString("再次查找"));
        QCOMPARE(get("Command2")->toolTip(), QString("暂且放弃"));
        QCOMPARE(option("Option2", 0)->toolTip(), QString("在【古今中外纵横】板块里查找！"));
        QCOMPARE(option("Option2", 1)->toolTip(), QString("在【历史典籍纵览】板块里查找！"));
        QVERIFY(!get("Label2")->isVisibleTo(w));
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QVERIFY(get("Image3")->isVisibleTo(w));
        // The inputs are in view, the result area below the window's edge.
        for (const char* c : {"Label5", "Option2(0)", "Option2(1)", "Frame2", "Frame3", "Text1",
                              "Cmdfind", "Command3", "Command2"})
            QVERIFY2(inView(c), c);
        QVERIFY(!inView("Image3"));
        QVERIFY(get("StatusBar1")->isVisible());
        QCOMPARE(get("StatusBar1")->geometry().bottom(), w->height() - 1);
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
        saveShot(w, "search-compact");
    }

    void collectionEnablesModes_data() {
        QTest::addColumn<int>("collection");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("古今中外纵横: all four") << 0 << QList<bool>{true, true, true, true};
        QTest::newRow("历史典籍纵览: title and content")
            << 1 << QList<bool>{true, false, true, false};
    }
    void collectionEnablesModes() {
        QFETCH(int, collection);
        QFETCH(QList<bool>, enabled);
        open();
        click(option("Option2", 1 - collection));
        click(option("Option2", collection));
        QVERIFY(keyword()->isEnabled());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(option("Option1", i)->isEnabled(), enabled[i]);
        QCOMPARE(w->size(), ui::clientSize(8220, 2400)); // a collection alone does not expand
    }

    void chosenModeStaysChosenWhenDisabled() {
        open();
        click(option("Option2", 0));
        click(option("Option1", 3));
        click(option("Option2", 1));
        QVERIFY(!option("Option1", 3)->isEnabled());
        QVERIFY(option("Option1", 3)->isChecked());
        QCOMPARE(label("Label3"), QString("你选择的查找方式是: 按文章作者"));
        // ... but it starts no search there: the mode counts as not chosen.
        typeKeyword("司马迁");
        click(get("Cmdfind"));
        QCOMPARE(messages(), QStringList{"^_^ 请你选择查询方式！"});
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QCOMPARE(keyword()->text(), QString("司马迁"));
        QCOMPARE(w->statusText(2), kIdle);
        // Back under 古今中外纵横 the same mode searches.
        click(option("Option2", 0));
        typeKeyword("林子舟");
        click(get("Cmdfind"));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(label("Label1(0)"), QString("长城万里话古今"));
    }

    void modeChoiceExpandsAndEchoes() {
        open();
        click(option("Option2", 0));
        typeKeyword(" 秦");
        QCOMPARE(label("Label4"), QString("输入的关键字是: 秦"));
        click(option("Option1", 2));
        QCOMPARE(label("Label3"), QString("你选择的查找方式是: 按文章内容"));
        QVERIFY(get("Label2")->isVisibleTo(w));
        QCOMPARE(label("Label2"), QString("搜索:"));
        QCOMPARE(w->size(), ui::clientSize(8200, 7080));
        for (const char* c : {"Label2", "Label3", "Label4", "Image3"})
            QVERIFY2(inView(c), c);
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QVERIFY(w->height() > get("Image3")->geometry().bottom());
        typeKeyword("秦汉");
        QCOMPARE(label("Label4"), QString("输入的关键字是:秦汉"));
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
        saveShot(w, "search-expanded");
    }

    void inputMessagesInOrder_data() {
        QTest::addColumn<int>("collection"); // -1: none
        QTest::addColumn<int>("mode");       // -1: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << -1 << -1 << ""
                                        << "^_^ 请你首先选择查询板块！";
        QTest::newRow("collection only") << 0 << -1 << ""
                                         << "^_^ 请你选择查询方式！";
        QTest::newRow("collection and keyword, no mode") << 1 << -1 << "秦"
                                                         << "^_^ 请你选择查询方式！";
        QTest::newRow("no keyword") << 1 << 0 << ""
                                    << "^_^ 请你输入查询内容！";
        QTest::newRow("blanks only") << 0 << 1 << "   "
                                     << "^_^ 请你输入查询内容！";
    }
    void inputMessagesInOrder() {
        QFETCH(int, collection);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open();
        if (collection >= 0)
            click(option("Option2", collection));
        if (mode >= 0)
            click(option("Option1", mode));
        if (!typed.isEmpty())
            typeKeyword(typed);
        const QSize before = w->size();
        get("Command3")->setFocus();
        click(get("Cmdfind"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].text, message);
        QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
        // Nothing else changes; the missing keyword puts the focus in its box.
        QCOMPARE(w->size(), before);
        QCOMPARE(w->statusText(2), kIdle);
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QCOMPARE(keyword()->text(), typed);
        if (message.contains("输入"))
            QCOMPARE(w->focusWidget(), keyword());
        if (mode >= 0)
            QVERIFY(option("Option1", mode)->isChecked());
    }

    // Collection × mode × keyword through the window; the full table of the
    // engine's matching is in tst_articlesearch.
    void searches_data() {
        QTest::addColumn<int>("collection");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::newRow("古今 title, blanks around") << 0 << 0 << "  秦 "
                                                   << "秦"
                                                   << "标题恰好是一个字。"
                                                   << "查找标题为《  秦  》的文章";
        QTest::newRow("古今 title, * wildcard") << 0 << 0 << "*秦*"
                                                << "秦汉时期的统一"
                                                << "标题含“秦”的第一篇。秦朝在地方推行郡县制。"
                                                << "查找标题为《*秦* 》的文章";
        QTest::newRow("古今 title, ? and non-BMP")
            << 0 << 0 << "?字考"
            << "𠀀字考"
            << "标题以基本多文种平面以外的字开头：𠀀字书于简牍。"
            << "查找标题为《?字考 》的文章";
        QTest::newRow("古今 title, quotes") << 0 << 0 << "“大一统”与\"郡县\""
                                            << "“大一统”与\"郡县\""
                                            << "标题带中西两种引号。"
                                            << "查找标题为《“大一统”与\"郡县\" 》的文章";
        QTest::newRow("古今 title, apostrophe") << 0 << 0 << "It's 史话"
                                                << "It's 史话"
                                                << "Qin's unification: 标题和内容都带撇号。"
                                                << "查找标题为《It's 史话 》的文章";
        QTest::newRow("古今 number") << 0 << 1 << " 3"
                                     << "秦朝"
                                     << "两个字的标题，以“秦”开头。焚书与坑儒。"
                                     << "查找序号为《 3》的文章";
        QTest::newRow("古今 content")
            << 0 << 2 << "蒙恬"
            << "长城万里话古今"
            << "标题不含那个字而内容含“秦”的第一篇：秦始皇派蒙恬北击匈奴，连接各国长城。"
            << "查找内容含《蒙恬》的文章";
        QTest::newRow("古今 author") << 0 << 3 << "砚舟编辑部 "
                                     << "秦汉时期的统一"
                                     << "标题含“秦”的第一篇。秦朝在地方推行郡县制。"
                                     << "查找作者为《砚舟编辑部 》的文章";
        QTest::newRow("典籍 title")
            << 1 << 0 << "过秦论"
            << "过秦论"
            << "一夫作难而七庙隳，身死人手，为天下笑者，何也？仁义不施而攻守之势异也。"
            << "查找标题为《过秦论 》的文章";
        QTest::newRow("典籍 content") << 1 << 2 << "先汉"
                                      << "出师表"
                                      << "亲贤臣，远小人，此先汉所以兴隆也。"
                                      << "查找内容含《先汉》的文章";
    }
    void searches() {
        QFETCH(int, collection);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, status);
        open();
        search(collection, mode, typed);
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(messages().join('\n')));
        QVERIFY(inView("Framejieguo"));
        QVERIFY(!get("Image3")->isVisibleTo(w));
        QCOMPARE(get<QGroupBox>("Framejieguo")->title(), QString("查找结果如下"));
        const int other = 1 - collection;
        QVERIFY(get(QStringLiteral("Label1(%1)").arg(collection))->isVisibleTo(w));
        QVERIFY(get(QStringLiteral("RichTextBox1(%1)").arg(collection))->isVisibleTo(w));
        QVERIFY(!get(QStringLiteral("Label1(%1)").arg(other))->isVisibleTo(w));
        QVERIFY(!get(QStringLiteral("RichTextBox1(%1)").arg(other))->isVisibleTo(w));
        QCOMPARE(label(QStringLiteral("Label1(%1)").arg(collection)), title);
        auto* box = get<QTextEdit>(QStringLiteral("RichTextBox1(%1)").arg(collection));
        QCOMPARE(box->toPlainText(), text);
        QVERIFY(box->isReadOnly());
        QCOMPARE(w->statusText(2), status);
        // The inputs stay as they were: the window stays expanded.
        QCOMPARE(w->size(), ui::clientSize(8200, 7080));
        QCOMPARE(keyword()->text(), typed);
        QVERIFY(option("Option1", mode)->isChecked());
        QVERIFY(get("Label2")->isVisibleTo(w));
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
        if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("古今 content"))
            saveShot(w, "search-found-gujin");
        if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("典籍 title"))
            saveShot(w, "search-found-dianji");
    }

    // One search after another: the pair shown follows the collection searched.
    void secondSearchInTheOtherCollection() {
        open();
        search(0, 0, "秦");
        search(1, 2, "天下苦秦");
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(!get("Label1(0)")->isVisibleTo(w));
        QVERIFY(get("Label1(1)")->isVisibleTo(w));
        QCOMPARE(label("Label1(1)"), QString("史记·陈涉世家"));
    }

    void failedSearchResets_data() {
        QTest::addColumn<int>("collection");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("foundBefore");
        QTest::newRow("title: part of a title") << 0 << 0 << " 统一"
                                                << "查找标题为《 统一 》的文章" << false;
        QTest::newRow("after a found one") << 0 << 3 << "无名氏"
                                           << "查找作者为《无名氏》的文章" << true;
        QTest::newRow("SQL in the keyword") << 1 << 0 << "x' or '1'='1"
                                            << "查找标题为《x' or '1'='1 》的文章" << false;
    }
    void failedSearchResets() {
        QFETCH(int, collection);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, status);
        QFETCH(bool, foundBefore);
        open();
        if (foundBefore) {
            search(collection, 2, "秦");
            QVERIFY(get("Framejieguo")->isVisibleTo(w));
        }
        search(collection, mode, typed);
        QCOMPARE(messages(), QStringList{"对不起,没有你所需要的文章！"});
        QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
        // Every control the reset names.
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QVERIFY(get("Image3")->isVisibleTo(w));
        QCOMPARE(w->size(), ui::clientSize(8200, 2600));
        QVERIFY(!get("Label2")->isVisibleTo(w));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!option("Option1", i)->isChecked());
        QCOMPARE(keyword()->text(), QString());
        QCOMPARE(label("Label3"), QString());
        QCOMPARE(label("Label4"), QString());
        QCOMPARE(w->focusWidget(), keyword());
        // What it leaves: the collection, and the status of the search.
        QVERIFY(option("Option2", collection)->isChecked());
        QCOMPARE(w->statusText(2), status);
        QVERIFY(keyword()->isEnabled());
        // Nothing of the result area peeps out under the inputs.
        for (const char* c : {"Image3", "Label2", "Label3", "Label4"})
            QVERIFY2(!inView(c), c);
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
        if (!foundBefore && collection == 0)
            saveShot(w, "search-failed");
        // A mode must be chosen again before the next search.
        typeKeyword("秦");
        click(get("Cmdfind"));
        QCOMPARE(messages().last(), QString("^_^ 请你选择查询方式！"));
    }

    void clearKeepsTheCollection() {
        open();
        search(1, 0, "出师表");
        QVERIFY(get("Framejieguo")->isVisibleTo(w));
        click(get("Command3"));
        QVERIFY(dialogs->boxes.isEmpty());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!option("Option1", i)->isChecked());
        QCOMPARE(keyword()->text(), QString());
        QCOMPARE(label("Label3"), QString());
        QCOMPARE(label("Label4"), QString());
        QVERIFY(get("Image3")->isVisibleTo(w));
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QCOMPARE(w->size(), ui::clientSize(8200, 2400));
        QVERIFY(!get("Label2")->isVisibleTo(w));
        QCOMPARE(w->statusText(2), kIdle);
        QVERIFY(option("Option2", 1)->isChecked());
        QVERIFY(!option("Option1", 1)->isEnabled());
    }

    void enterSearches() {
        open();
        click(option("Option2", 0));
        click(option("Option1", 0));
        typeKeyword("秦朝");
        QTest::keyClick(keyword(), Qt::Key_Return);
        QVERIFY(get("Framejieguo")->isVisibleTo(w));
        QCOMPARE(label("Label1(0)"), QString("秦朝"));
    }

    void cancelCloses() {
        open();
        click(get("Command2"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!ui::openWindow("Frmsearch"));
    }

    // Each opening starts afresh.
    void reopensFresh() {
        open();
        search(0, 0, "秦");
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        open();
        QCOMPARE(w->size(), ui::clientSize(8220, 2400));
        QVERIFY(!option("Option2", 0)->isChecked());
        QVERIFY(!option("Option1", 0)->isChecked());
        QCOMPARE(keyword()->text(), QString());
        QVERIFY(!get("Framejieguo")->isVisibleTo(w));
        QCOMPARE(w->statusText(2), kIdle);
    }

    void longKeywordAndLongArticle() {
        QString longText(100000, QChar(u'史'));
        longText += QStringLiteral("藏在最后");
        QVERIFY(folder->insert(schema::kMainFile, kArticles,
                               {{"标题", "长文"}, {"内容", longText}}) > 0);
        open();
        search(0, 2, "藏在最后");
        QCOMPARE(label("Label1(0)"), QString("长文"));
        QCOMPARE(get<QTextEdit>("RichTextBox1(0)")->toPlainText(), longText);
        // A keyword of 5,000 characters finds nothing and resets.
        click(option("Option1", 2));
        keyword()->setText(QString(5000, QChar(u'秦')));
        click(get("Cmdfind"));
        QCOMPARE(messages(), QStringList{"对不起,没有你所需要的文章！"});
    }

    void emptyTablesFindNothing() {
        folder.reset();
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        open();
        search(0, 2, "秦");
        QCOMPARE(messages(), QStringList{"对不起,没有你所需要的文章！"});
        search(1, 0, "出师表");
        QCOMPARE(messages().size(), 2);
        QCOMPARE(w->size(), ui::clientSize(8200, 2600));
    }

    // A collection whose file cannot be read: each search there says that it
    // could not be read (not that no article matched) and keeps what the
    // user chose and typed; once the file is back, the search finds.
    void missingClassicsFile() {
        const QString classics = folder->file("data/yzdata1.db");
        QVERIFY(QFile::rename(classics, classics + ".away"));
        open();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("^_^ "));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata1.db"));
        for (int attempt = 2; attempt <= 3; ++attempt) {
            search(1, 0, "出师表");
            QCOMPARE(dialogs->boxes.size(), attempt);
            const QString said = messages().last();
            QVERIFY2(said.contains("读取出错") && said.contains("yzdata1.db"), qPrintable(said));
            QVERIFY(!messages().contains(kArticleNotFound));
            QCOMPARE(keyword()->text(), QString("出师表"));
            QVERIFY(option("Option1", 0)->isChecked());
            QVERIFY(option("Option2", 1)->isChecked());
            QCOMPARE(label("Label3"), QString("你选择的查找方式是: 按文章标题"));
            QCOMPARE(w->size(), ui::clientSize(8200, 7080));
            QVERIFY(!get("Framejieguo")->isVisibleTo(w));
            QCOMPARE(w->statusText(2), kIdle);
        }
        QVERIFY(!QFile::exists(classics)); // nothing is created
        search(0, 0, "秦朝");
        QCOMPARE(label("Label1(0)"), QString("秦朝"));

        QVERIFY(QFile::rename(classics + ".away", classics));
        search(1, 0, "出师表");
        QCOMPARE(dialogs->boxes.size(), 3);
        QCOMPARE(label("Label1(1)"), QString("出师表"));
        QVERIFY(get("Framejieguo")->isVisibleTo(w));
    }

    // The delivered material, whose first articles are laid out to show the
    // difference between an exact title, a title with wildcards and content.
    void deliveredMaterial_data() {
        QTest::addColumn<int>("collection");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("title 秦: only the title that is 秦") << 0 << 0 << "秦"
                                                             << "秦";
        QTest::newRow("title *秦*: the first title with 秦") << 0 << 0 << "*秦*"
                                                             << "秦汉时期的统一";
        QTest::newRow("content 秦: the first article") << 0 << 2 << "秦"
                                                       << "长城万里话古今";
        QTest::newRow("number 2") << 0 << 1 << "2"
                                  << "秦汉时期的统一";
        QTest::newRow("author") << 0 << 3 << "陈望"
                                << "虎门销烟";
        QTest::newRow("classics title *秦*") << 1 << 0 << "*秦*"
                                             << "过秦论（上篇）";
        QTest::newRow("classics content") << 1 << 2 << "先帝"
                                          << "出师表";
    }
    void deliveredMaterial() {
        QFETCH(int, collection);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        folder.reset();
        folder = std::make_unique<TestFolder>(TestFolder::Delivered);
        open();
        search(collection, mode, typed);
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(messages().join('\n')));
        QCOMPARE(label(QStringLiteral("Label1(%1)").arg(collection)), title);
        QVERIFY(!get<QTextEdit>(QStringLiteral("RichTextBox1(%1)").arg(collection))
                     ->toPlainText()
                     .isEmpty());
    }

    void launcherOpensIt() {
        services().shell = std::make_unique<doubles::RecordingShell>();
        services().clock =
            std::make_unique<doubles::FixedClock>(QDateTime(QDate(2005, 6, 6), QTime(10, 30)));
        services().random = std::make_unique<doubles::ScriptedRandom>();
        services().screen = std::make_unique<doubles::FakeScreen>();
        auto* launcher = new frmbegin;
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        auto* image15 = launcher->findChild<ui::ClickLabel*>("Image15");
        QVERIFY(image15);
        QTest::mouseClick(image15, Qt::LeftButton, {}, image15->rect().center());
        w = ui::openWindowAs<Frmsearch>("Frmsearch");
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), ui::clientSize(8220, 2400));
        QVERIFY(launcher->isVisible());
        delete launcher;
    }

    // The reader closes itself, then the search shows.
    void readerHandsOver() {
        auto engine = std::make_shared<doubles::RecordingSpeech>();
        engine->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
        services().speech = engine;
        QPointer<QWidget> reader = ui::showWindow("Frmxue");
        QVERIFY(reader);
        QVERIFY(QTest::qWaitForWindowExposed(reader));
        auto* options = reader->findChild<QPushButton*>("Cmdliu");
        QTest::mousePress(options, Qt::LeftButton, {}, options->rect().center());
        QTest::mouseRelease(options, Qt::LeftButton, {}, options->rect().center());
        auto* find = reader->findChild<QPushButton*>("Command1(0)");
        QVERIFY(find->isVisible());
        QCOMPARE(find->text(), QString("查找"));
        click(find);
        QVERIFY(!reader->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!reader);
        QVERIFY(!ui::openWindow("Frmxue"));
        w = ui::openWindowAs<Frmsearch>("Frmsearch");
        QVERIFY(w);
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestFrmsearch)
#include "tst_frmsearch.moc"
