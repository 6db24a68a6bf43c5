// The full-text search window: its look, typing that searches after a pause,
// hits grouped by kind with their counts and marked snippets, a table of hits
// that open in the window owning the record at that record with the match
// marked, the shortcut of the module windows, and records added, changed and
// deleted in an editor showing in the next search.
//
// The records are made here; before each record that a row opens lies a
// decoy of the same table, so that landing on the first record proves nothing.

#include "search/frmsousuo.h"
#include "search/searchservice.h"
#include "search/textfold.h"

#include "app/windowlist.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/speech_double.h"
#include "reading/readaloud.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace yz;
using yz::search::Frmsousuo;
using yz::search::Kind;
using yz::test::TestFolder;

namespace {

QString q(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The text a box marks as the match, or empty.
QString marked(QWidget* box) {
    QList<QTextEdit::ExtraSelection> marks;
    if (auto* r = qobject_cast<QTextEdit*>(box))
        marks = r->extraSelections();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        marks = p->extraSelections();
    return marks.size() == 1 ? marks.front().cursor.selectedText() : QString();
}

// Text as the input method hands it over: an edit of the user's.
void typeInto(QWidget* box, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(box, &commit);
}

} // namespace

class TestFrmsousuo : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QHash<QString, qint64> keys; // the records the rows open, by a name of their own

    Frmsousuo* window() {
        return qobject_cast<Frmsousuo*>(ui::showWindow(QStringLiteral("Frmsousuo")));
    }
    // Types into the box (or sets it) and waits until the search has ended.
    void searchFor(Frmsousuo* w, const QString& text, bool type = false) {
        auto* box = test::control<QLineEdit>(w, QStringLiteral("Text1"));
        box->clear();
        if (type) {
            // Chinese comes from the input method, word by word; blanks from the keyboard.
            for (const QString& part : text.split(' ')) {
                if (!box->text().isEmpty())
                    QTest::keyClick(box, Qt::Key_Space);
                typeInto(box, part);
            }
        } else {
            box->setText(text);
        }
        auto* timer = test::control<QTimer>(w, QStringLiteral("Timer1"));
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive() && !w->isSearching(), 20000);
    }
    qint64 add(const QString& file, const QString& table, const QString& name,
               const QVariantHash& values, const QVariantHash& decoy) {
        folder->insert(file, table, decoy);
        const qint64 key = folder->insert(file, table, values);
        keys.insert(name, key);
        return key;
    }

private slots:
    void initTestCase() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
        services().word = std::make_unique<doubles::RecordingWordProcessor>();
        services().speech = std::make_shared<doubles::RecordingSpeech>();
        registerAllWindows();

        using namespace schema;
        const QVariantHash question{{q(u"内容"), q(u"下列哪一项是旧题？")},
                                    {q(u"答案"), q(u"A")},
                                    {q(u"难度"), q(u"中等")},
                                    {q(u"属性"), q(u"中国古代史")}};
        add(kQuestionsFile, q(u"选择题"), "choice",
            {{q(u"内容"), q(u"洋务派提出师夷长技以自强。A.对 B.错 C.无 D.有")},
             {q(u"答案"), q(u"A")},
             {q(u"难度"), q(u"较难")},
             {q(u"属性"), q(u"中国近现代史")}},
            question);
        add(kQuestionsFile, q(u"问答题"), "essay",
            {{q(u"内容"), q(u"简述商鞅变法的内容。")},
             {q(u"答案"), q(u"废井田，开阡陌。")},
             {q(u"难度"), q(u"一般")},
             {q(u"属性"), q(u"中国古代史")}},
            question);
        add(kMainFile, q(u"名词"), "term",
            {{q(u"标题"), q(u"洋务运动")},
             {q(u"属性"), q(u"中国近代史")},
             {q(u"内容"), q(u"以自强求富为口号的运动。")}},
            {{q(u"标题"), q(u"甲午战争")},
             {q(u"属性"), q(u"中国近代史")},
             {q(u"内容"), q(u"一八九四年的战争。")}});
        add(kMainFile, q(u"中国近现代史上册"), "guide",
            {{q(u"章节"), q(u"第一章 鸦片战争")},
             {q(u"标题"), q(u"禁烟")},
             {q(u"内容"), q(u"林则徐虎门销烟。")}},
            {{q(u"章节"), q(u"引言")}, {q(u"标题"), q(u"引言")}, {q(u"内容"), q(u"本册导学。")}});
        add(kMainFile, q(u"专题"), "topic",
            {{q(u"标题"), q(u"皇帝制度")},
             {q(u"属性"), q(u"中国古代政治发展史")},
             {q(u"内容"), q(u"秦朝建立皇帝制度。")}},
            {{q(u"标题"), q(u"丝路")},
             {q(u"属性"), q(u"中国古代对外关系史")},
             {q(u"内容"), q(u"丝绸之路。")}});
        const QVariantHash article{{q(u"标题"), q(u"旧文")},
                                   {q(u"作者"), q(u"某")},
                                   {q(u"来源"), q(u"某刊")},
                                   {q(u"更新"), q(u"2005")},
                                   {q(u"内容"), q(u"旧文一篇。")}};
        QVariantHash versailles = article;
        versailles[q(u"标题")] = q(u"凡尔赛和约");
        versailles[q(u"内容")] = q(u"1919年6月28日，和约在凡尔赛宫签订。");
        add(kMainFile, q(u"砚舟"), "article", versailles, article);
        add(kClassicsFile, q(u"古典名篇"), "classic",
            {{q(u"标题"), q(u"商君列传")},
             {q(u"作者"), q(u"司马迁")},
             {q(u"内容"), q(u"商君者，卫之诸庶孽公子也。")}},
            {{q(u"标题"), q(u"出师表")}, {q(u"作者"), q(u"诸葛亮")}, {q(u"内容"), q(u"臣亮言。")}});
        add(kMainFile, q(u"名言佳句"), "quotation",
            {{q(u"类别"), q(u"爱国篇")}, {q(u"内容"), q(u"天下兴亡，匹夫有责。——顾炎武")}},
            {{q(u"类别"), q(u"勤学篇")}, {q(u"内容"), q(u"业精于勤。")}});
        add(kMainFile, q(u"学法考经"), "method",
            {{q(u"标题"), q(u"记年代")}, {q(u"内容"), q(u"把１９１９年与五四运动连起来记。")}},
            {{q(u"标题"), q(u"审题")}, {q(u"内容"), q(u"先读设问。")}});
    }
    void cleanupTestCase() {
        for (const QString& name : ui::registeredWindows())
            delete ui::openWindow(name);
        folder.reset();
    }
    void cleanup() {
        for (const QString& name : ui::registeredWindows())
            if (QWidget* w = ui::openWindow(name); w && name != QLatin1String("Frmsousuo"))
                w->close();
    }

    void looksLikeTheProgram() {
        Frmsousuo* w = window();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), q(u"砚舟书斋：全文搜索"));
        for (const char* name : {"Label1", "Text1", "Command1", "Command2", "Label2", "List1"}) {
            QWidget* c = test::control(w, QLatin1String(name));
            QVERIFY2(c && c->isVisible(), name);
            QWidget* seen = test::visibleAt(w, c);
            QVERIFY2(seen == c || c->isAncestorOf(seen), name);
        }
        for (const char* name : {"Label1", "Command1", "Command2", "Label2"}) {
            auto* c = test::control(w, QLatin1String(name));
            const QString text = c->property("text").toString();
            QVERIFY2(c->fontMetrics().horizontalAdvance(text) <= c->width(), name);
        }
        QCOMPARE(w->statusText(2), q(u"输入词语即可查找全部资料"));
        QVERIFY(test::control<QLineEdit>(w, "Text1")->hasFocus() || !w->isActiveWindow());
        searchFor(w, q(u"1919"));
        test::saveShot(w, QStringLiteral("frmsousuo"));
    }

    // Typing searches after the pause; hits come grouped by kind, in kind
    // order, each with its count, title and a marked snippet.
    void typingListsHitsByKind() {
        Frmsousuo* w = window();
        searchFor(w, q(u"商鞅 变法"), true);
        auto* list = test::control<QTreeWidget>(w, "List1");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), q(u"试题（1 条）"));
        searchFor(w, q(u"１９１９"));
        QStringList groups;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            groups << list->topLevelItem(i)->text(0);
        QCOMPARE(groups, QStringList({q(u"文章（1 条）"), q(u"学法（1 条）")}));
        QCOMPARE(test::control<QLabel>(w, "Label2")->text(), q(u"共 2 条：文章 1，学法 1"));
        QCOMPARE(w->statusText(2), q(u"“１９１９”：找到 2 条"));
        const auto& hit = w->hits(Kind::StudyMethod).front();
        QCOMPARE(hit.title, q(u"记年代"));
        QCOMPARE(hit.marks.size(), size_t(1));
        QCOMPARE(hit.snippet.mid(hit.marks[0].first, hit.marks[0].second), q(u"１９１９"));

        searchFor(w, q(u"没有这样的词"));
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(w->statusText(2), q(u"对不起，没有找到“没有这样的词”"));
        // Erasing what was typed clears the list.
        searchFor(w, QString());
        QCOMPARE(w->statusText(2), q(u"输入词语即可查找全部资料"));
        QCOMPARE(w->hitCount(), 0);
    }

    void opensHitInItsWindow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("textBox");
        QTest::newRow("multiple-choice question")
            << q(u"师夷长技") << int(Kind::Question) << "choice"
            << "Frmlian"
            << "Data1(0)"
            << "Text1";
        QTest::newRow("reference answer of an essay question")
            << q(u"阡陌") << int(Kind::Question) << "essay"
            << "Frmlian"
            << "Data1(2)"
            << "Text4";
        QTest::newRow("term") << q(u"求富") << int(Kind::Term) << "term"
                              << "Frmbbwy"
                              << "Data3"
                              << "RichTextBoxmci(0)";
        QTest::newRow("course guide of another book")
            << q(u"虎门") << int(Kind::CourseGuide) << "guide"
            << "Frmbbwy"
            << "Data1"
            << "RichTextBox1";
        QTest::newRow("topic") << q(u"皇帝制度") << int(Kind::Topic) << "topic"
                               << "Frmbbwy"
                               << "Data2"
                               << "RichTextBox2";
        QTest::newRow("article") << q(u"凡尔赛宫") << int(Kind::Article) << "article"
                                 << "Frmxue"
                                 << "Data1"
                                 << "RichTextBox1(1)";
        QTest::newRow("classical text") << q(u"庶孽") << int(Kind::Classic) << "classic"
                                        << "Frmxue"
                                        << "Data2"
                                        << "RichTextBox1(0)";
        QTest::newRow("quotation") << q(u"匹夫") << int(Kind::Quotation) << "quotation"
                                   << "Frmgymj"
                                   << "Data1"
                                   << "RichTextBox1";
        QTest::newRow("study method, full-width digits")
            << q(u"1919年") << int(Kind::StudyMethod) << "method"
            << "Frmxfkj"
            << "Data1"
            << "RichTextBox1";
    }
    void opensHitInItsWindow() {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, record);
        QFETCH(QString, windowName);
        QFETCH(QString, connection);
        QFETCH(QString, textBox);
        Frmsousuo* w = window();
        searchFor(w, typed);
        QCOMPARE(int(w->hits(Kind(kind)).size()), 1);
        QCOMPARE(w->hits(Kind(kind)).front().key, keys.value(record));
        // The user picks the hit in the list and presses Enter.
        auto* list = test::control<QTreeWidget>(w, "List1");
        QTreeWidgetItem* hitRow = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).startsWith(search::kindName(Kind(kind))))
                hitRow = list->topLevelItem(i)->child(0);
        QVERIFY(hitRow);
        list->setCurrentItem(hitRow);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);

        QWidget* owner = ui::openWindow(windowName);
        QVERIFY2(owner && owner->isVisible(), qPrintable(windowName));
        auto* data = owner->findChild<DataConnection*>(connection);
        QVERIFY(data);
        QCOMPARE(data->bookmark(), std::optional<qint64>(keys.value(record)));
        QWidget* box = test::control(owner, textBox);
        QVERIFY(box && box->isVisible());
        QCOMPARE(search::fold(marked(box)), search::fold(typed));
        QVERIFY(w->statusText(2).startsWith(q(u"已打开：")));
    }

    void shortcutInModuleWindows_data() {
        QTest::addColumn<QString>("module");
        for (const char* m : {"Frmxue", "Frmbbwy", "Frmgymj", "Frmlian"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void shortcutInModuleWindows() {
        QFETCH(QString, module);
        delete ui::openWindow(QStringLiteral("Frmsousuo"));
        QWidget* m = ui::showWindow(module);
        QVERIFY(m);
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QTest::keyClick(m, Qt::Key_F, Qt::ControlModifier);
        QWidget* s = ui::openWindow(QStringLiteral("Frmsousuo"));
        QVERIFY(s && s->isVisible());
    }

    // Records written in an editor show in the next search.
    void editorChangesShowInTheNextSearch() {
        Frmsousuo* w = window();
        searchFor(w, q(u"辽东半岛"));
        QCOMPARE(w->hitCount(), 0);

        // Change: the editor opens on the first term.
        QWidget* editor = ui::showWindow(QStringLiteral("Frmtjiamci"));
        QVERIFY(editor);
        auto* content = test::control<QPlainTextEdit>(editor, "Text1(1)");
        QVERIFY(content);
        content->setPlainText(q(u"割让辽东半岛。"));
        QVERIFY(editor->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        searchFor(w, q(u"辽东半岛"));
        QCOMPARE(w->hitCount(), 1);
        QCOMPARE(w->hits(Kind::Term).front().title, q(u"甲午战争"));

        // Add.
        editor = ui::showWindow(QStringLiteral("Frmtjiamci"));
        auto* add = test::control<QPushButton>(editor, "cmdAdd");
        test::click(add);
        typeInto(test::control<QLineEdit>(editor, "Text1(0)"), q(u"马关条约"));
        test::control<QComboBox>(editor, "Combo1")->setEditText(q(u"中国近代史"));
        test::control<QPlainTextEdit>(editor, "Text1(1)")->setPlainText(q(u"赔款二亿两。"));
        test::click(add);
        searchFor(w, q(u"二亿两"));
        QCOMPARE(w->hitCount(), 1);
        QCOMPARE(w->hits(Kind::Term).front().title, q(u"马关条约"));
        QVERIFY(editor->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Delete: the editor opens on the first term again.
        editor = ui::showWindow(QStringLiteral("Frmtjiamci"));
        dialogs->answers.clear();
        test::click(test::control<QPushButton>(editor, "cmdDelete"));
        searchFor(w, q(u"辽东半岛"));
        QCOMPARE(w->hitCount(), 0);
        searchFor(w, q(u"二亿两"));
        QCOMPARE(w->hitCount(), 1);
        editor->close();
    }
};

QTEST_MAIN(TestFrmsousuo)
#include "tst_frmsousuo.moc"
