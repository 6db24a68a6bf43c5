// The record editor family frmcaozuo (专题), Frmtjiamci (名词) and frmdgwytjia
// (砚舟), each case run on every member it concerns, driven through the
// controls by their names: the first record and the navigator caption, the
// clear/add button with each member's checks and captions, delete with each
// member's confirmation, leaving, the hint, a write the file refuses, the
// author limit, long and non-BMP texts, and what the user sees.

#include "editors/frmuseradd.h"
#include "editors/recordeditor.h"

#include "captionfit.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/soundcommand.h"
#include "platform/speech_double.h"
#include "reading/frmxue.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace yz;
using namespace yz::test;
using yz::editors::RecordEditor;

namespace {

// What the Part says of each member; the tests do not read it from the code.
struct Member {
    QString window;
    QString table;
    QList<QPair<QString, QString>> controls; // field, control name, in the form's order
    QString addedCaption;
    QString addedTooltip;
    QString designTooltip;
    QString returnsTo;
};

const QList<Member>& members() {
    static const QList<Member> all{
        {"frmcaozuo",
         "专题",
         {{"标题", "Text11"}, {"属性", "Combo1"}, {"内容", "RichTextBox1"}},
         "添 加",
         "添加文章",
         "清空后添加新内容",
         "Frmbbwy"},
        {"Frmtjiamci",
         "名词",
         {{"标题", "Text1(0)"}, {"属性", "Combo1"}, {"内容", "Text1(1)"}},
         "确定添加",
         "添加文章",
         "清空后添加新内容",
         "Frmbbwy"},
        {"frmdgwytjia",
         "砚舟",
         {{"标题", "txtFields(1)"},
          {"作者", "txtFields(2)"},
          {"来源", "txtFields(3)"},
          {"更新", "txtFields(4)"},
          {"内容", "RichTextBox1"}},
         "确定添加",
         "点击添加",
         "先清空再添加",
         "Frmxue"},
    };
    return all;
}

const Member& member(const QString& window) {
    for (const Member& m : members())
        if (m.window == window)
            return m;
    qFatal("no member %s", qPrintable(window));
}

// A record of the member's table: every field holds `tag` and its field name.
QVariantHash recordOf(const Member& m, const QString& tag) {
    QVariantHash r;
    for (const auto& [field, control] : m.controls)
        r.insert(field, field == "属性" ? QStringLiteral("中国古代史") : tag + field);
    return r;
}

// The main file's rows of a table, each as field → text, in stored order.
QList<QHash<QString, QString>> rowsOf(const TestFolder& folder, const QString& table) {
    QList<QHash<QString, QString>> rows;
    DataFailure failure;
    auto db = Database::open(folder.file("data/" + schema::kMainFile), &failure);
    if (!db)
        return rows;
    // The fields by name: a table without 序号 also has a hidden key column.
    const QStringList cols = db->columns(table);
    QStringList quoted;
    for (const QString& c : cols)
        quoted << quoteIdentifier(c);
    Statement st(*db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                          .arg(quoted.join(QLatin1Char(',')), quoteIdentifier(table)));
    while (st.step()) {
        QHash<QString, QString> row;
        for (int c = 0; c < cols.size(); ++c)
            row.insert(cols[c], st.value(c).toString());
        rows << row;
    }
    return rows;
}

// Something the user puts into a control: typed where keys can carry it,
// pasted otherwise (characters outside the BMP, very long texts).
void enter(QWidget* control, const QString& text) {
    QVERIFY2(control, "no such control");
    control->setFocus();
    if (auto* c = qobject_cast<QComboBox*>(control))
        control = c->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->selectAll();
        e->del();
        e->insert(text);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(control)) {
        t->selectAll();
        t->insertPlainText(text);
    } else if (auto* r = qobject_cast<QTextEdit*>(control)) {
        r->selectAll();
        r->insertPlainText(text);
    }
}

QString shown(QWidget* control) {
    if (auto* c = qobject_cast<QComboBox*>(control))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(control))
        return t->toPlainText();
    if (auto* r = qobject_cast<QTextEdit*>(control))
        return r->toPlainText();
    return QStringLiteral("<none>");
}

class StandIn : public QWidget {};

} // namespace

class TestRecordEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::RecordingSound* sound = nullptr;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QPointer<RecordEditor> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QWidget* control(const Member& m, const QString& field) const {
        for (const auto& [f, name] : m.controls)
            if (f == field)
                return get(name);
        return nullptr;
    }
    QPushButton* add() const { return get<QPushButton>("cmdAdd"); }
    QString caption() const {
        auto* nav = get("Data1");
        auto* l = nav ? nav->findChild<QLabel*>("caption") : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    void addRecords(const Member& m, const QStringList& tags) {
        for (const QString& t : tags)
            QVERIFY(folder->insert(schema::kMainFile, m.table, recordOf(m, t)) > 0);
    }
    void open(const Member& m) {
        w = qobject_cast<RecordEditor*>(ui::showWindow(m.window));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void fillIn(const Member& m, const QString& tag) {
        for (const auto& [field, name] : m.controls)
            enter(get(name), field == "属性" ? QStringLiteral("自拟：%1").arg(tag) : tag + field);
    }
    void navigate(const QString& button) {
        auto* b = get("Data1") ? get("Data1")->findChild<QToolButton*>(button) : nullptr;
        click(b);
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase() {
        installFontSubstitutions();
        ui::registerWindow("frmcaozuo", [] { return new editors::frmcaozuo; });
        ui::registerWindow("Frmtjiamci", [] { return new editors::Frmtjiamci; });
        ui::registerWindow("frmdgwytjia", [] { return new editors::frmdgwytjia; });
        ui::registerWindow("frmuseradd", [] { return new editors::frmuseradd; });
        ui::registerWindow("Frmxue", [] { return new reading::Frmxue; });
    }
    void init() {
        // 步步为营 is built elsewhere: a stand-in answers to its name.
        ui::registerWindow("Frmbbwy", [] {
            auto* s = new StandIn;
            s->setObjectName("Frmbbwy");
            return s;
        });
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        auto s = std::make_unique<doubles::RecordingSound>();
        sound = s.get();
        services().sound = std::move(s);
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
        auto engine = std::make_shared<doubles::RecordingSpeech>();
        engine->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
        services().speech = engine;
    }
    void cleanup() {
        for (const char* name :
             {"frmcaozuo", "Frmtjiamci", "frmdgwytjia", "frmuseradd", "Frmxue", "Frmbbwy"})
            if (QWidget* open = ui::openWindow(name)) {
                // Whatever a case left pending goes without a question.
                if (auto* c = open->findChild<DataConnection*>("Data1"))
                    c->cancelUpdate();
                open->close();
            }
        flushDeletes();
        folder.reset();
    }

    void opensOnTheFirstRecord_data() {
        QTest::addColumn<QString>("window");
        for (const Member& m : members())
            QTest::newRow(qPrintable(m.window)) << m.window;
    }
    void opensOnTheFirstRecord() {
        QFETCH(QString, window);
        const Member& m = member(window);
        addRecords(m, {"甲", "乙", "丙"});
        open(m);
        QCOMPARE(caption(), QString("记录：1"));
        for (const auto& [field, name] : m.controls)
            QCOMPARE(shown(get(name)), recordOf(m, "甲").value(field).toString());
        QCOMPARE(add()->text(), QString("清 空"));
        QCOMPARE(add()->toolTip(), m.designTooltip);
        navigate("next");
        QCOMPARE(caption(), QString("记录：2"));
        navigate("last");
        QCOMPARE(caption(), QString("记录：3"));
        navigate("next"); // the navigator stays on the last
        QCOMPARE(caption(), QString("记录：3"));
        QCOMPARE(shown(control(m, "标题")), QString("丙标题"));
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void dropDownListAtLoad_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("frmcaozuo: the 13 topics") << "frmcaozuo" << schema::topicNames();
        QTest::newRow("Frmtjiamci: the six text books") << "Frmtjiamci" << schema::termTextbooks();
    }
    void dropDownListAtLoad() {
        QFETCH(QString, window);
        QFETCH(QStringList, list);
        open(member(window)); // an empty table: the box keeps the list, the form is blank
        auto* combo = get<QComboBox>("Combo1");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, list);
        QVERIFY(combo->isEditable());
    }

    void emptyTableOpensOnABlankForm_data() { opensOnTheFirstRecord_data(); }
    void emptyTableOpensOnABlankForm() {
        QFETCH(QString, window);
        const Member& m = member(window);
        open(m);
        QCOMPARE(caption(), QString("记录：0"));
        QCOMPARE(add()->text(), m.addedCaption);
        QCOMPARE(add()->toolTip(), m.addedTooltip);
        fillIn(m, "首条");
        click(add());
        QVERIFY(dialogs->boxes.isEmpty());
        const auto rows = rowsOf(*folder, m.table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("标题"), QString("首条标题"));
        if (control(m, "属性")) // outside the list: stored as typed
            QCOMPARE(rows[0].value("属性"), QString("自拟：首条"));
        for (const auto& [field, name] : m.controls)
            QCOMPARE(shown(get(name)), QString()); // the next blank form
    }

    void incompleteInput_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("emptyField");
        QTest::addColumn<QString>("message");
        const QString article = " ^_^ 缺少文章标题或内容?请输入完整！";
        const QString topic = " ^_^ 请选择文章属性！请选择！";
        for (const QString win : {"frmcaozuo", "Frmtjiamci"}) {
            QTest::addRow("%s: 标题", qPrintable(win)) << win << "标题" << article;
            QTest::addRow("%s: 内容", qPrintable(win)) << win << "内容" << article;
            QTest::addRow("%s: 属性", qPrintable(win)) << win << "属性" << topic;
        }
        for (const QString f : {"标题", "作者", "来源", "更新", "内容"})
            QTest::addRow("frmdgwytjia: %s", qPrintable(f))
                << "frmdgwytjia" << f << " ^_^ 缺少文章标题、作者或其他！请务必输入完整！";
    }
    void incompleteInput() {
        QFETCH(QString, window);
        QFETCH(QString, emptyField);
        QFETCH(QString, message);
        const Member& m = member(window);
        addRecords(m, {"甲"});
        open(m);
        // On a stored record (清 空) and on a blank form (添 加) alike.
        for (int round = 0; round < 2; ++round) {
            enter(control(m, emptyField), QString());
            dialogs->boxes.clear();
            const QString before = add()->text();
            click(add());
            QCOMPARE(dialogs->boxes.size(), 1);
            QCOMPARE(dialogs->boxes[0].text, message);
            QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
            QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
            QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
            QCOMPARE(add()->text(), before);
            if (round == 0) {
                // The stored record is untouched until the form is complete.
                QCOMPARE(rowsOf(*folder, m.table).value(0).value("标题"), QString("甲标题"));
                enter(control(m, emptyField),
                      emptyField == "属性" ? "中国古代史" : "甲" + emptyField);
                click(add());
                QCOMPARE(add()->text(), m.addedCaption);
                fillIn(m, "乙");
            }
        }
        QCOMPARE(rowsOf(*folder, m.table).size(), 1);
        // What was typed is still there.
        const QString other = emptyField == "标题" ? "内容" : "标题";
        QCOMPARE(shown(control(m, other)), "乙" + other);
    }

    void addStoresTheFormAndClearKeepsTheCount_data() { opensOnTheFirstRecord_data(); }
    void addStoresTheFormAndClearKeepsTheCount() {
        QFETCH(QString, window);
        const Member& m = member(window);
        addRecords(m, {"甲", "乙"});
        open(m);
        click(add()); // 清 空 on a stored record: nothing written
        QCOMPARE(add()->text(), m.addedCaption);
        QCOMPARE(add()->toolTip(), m.addedTooltip);
        QCOMPARE(caption(), QString("记录：0"));
        QCOMPARE(rowsOf(*folder, m.table).size(), 2);
        for (const auto& [field, name] : m.controls)
            QCOMPARE(shown(get(name)), QString());

        // Quotes and the engine's wildcards are text like any other.
        const QString tag = QStringLiteral("引'号\"*?%_");
        fillIn(m, tag);
        click(add());
        QVERIFY(dialogs->boxes.isEmpty());
        const auto rows = rowsOf(*folder, m.table);
        QCOMPARE(rows.size(), 3);
        for (const auto& [field, name] : m.controls)
            QCOMPARE(rows[2].value(field), field == "属性" ? "自拟：" + tag : tag + field);
        QCOMPARE(add()->text(), m.addedCaption); // stays until the window closes
    }

    void movingAwayFromAFilledBlankFormStoresIt_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        for (const Member& m : members()) {
            QTest::addRow("%s: previous", qPrintable(m.window)) << m.window << "previous";
            QTest::addRow("%s: first", qPrintable(m.window)) << m.window << "first";
        }
    }
    void movingAwayFromAFilledBlankFormStoresIt() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        const Member& m = member(window);
        addRecords(m, {"甲"});
        open(m);
        click(add());
        fillIn(m, "新");
        navigate(button);
        const auto rows = rowsOf(*folder, m.table);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value("标题"), QString("新标题"));
        QCOMPARE(add()->text(), m.addedCaption); // not changed back by moving
        QVERIFY(caption() != QString("记录：0"));
    }

    void editsOfAStoredRecordAreWrittenWhenLeft() {
        const Member& m = member("frmcaozuo");
        addRecords(m, {"甲", "乙"});
        open(m);
        enter(control(m, "内容"), "改过的内容");
        navigate("next");
        QCOMPARE(rowsOf(*folder, m.table)[0].value("内容"), QString("改过的内容"));
        navigate("previous");
        QCOMPARE(shown(control(m, "内容")), QString("改过的内容"));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("frmcaozuo: OK") << "frmcaozuo" << int(MsgResult::Ok) << true;
        QTest::newRow("frmcaozuo: Cancel") << "frmcaozuo" << int(MsgResult::Cancel) << false;
        QTest::newRow("Frmtjiamci: OK") << "Frmtjiamci" << int(MsgResult::Ok) << true;
        QTest::newRow("Frmtjiamci: Cancel") << "Frmtjiamci" << int(MsgResult::Cancel) << false;
        QTest::newRow("frmdgwytjia: Yes") << "frmdgwytjia" << int(MsgResult::Yes) << true;
        QTest::newRow("frmdgwytjia: No") << "frmdgwytjia" << int(MsgResult::No) << false;
    }
    void deleteAsksFirst() {
        QFETCH(QString, window);
        QFETCH(int, answer);
        QFETCH(bool, deletes);
        const Member& m = member(window);
        addRecords(m, {"甲", "乙"});
        open(m);
        dialogs->answers = {MsgResult(answer)};
        click(get("cmdDelete"));
        QCOMPARE(dialogs->boxes.size(), 1);
        const auto& box = dialogs->boxes[0];
        if (window == "frmdgwytjia") {
            QCOMPARE(box.text, QString("删除后不可恢复,你确定要删除该题目吗？"));
            QCOMPARE(box.buttons, MsgButtons::YesNo);
            QCOMPARE(box.icon, MsgIcon::Exclamation);
            QCOMPARE(box.title, QString("砚舟提示"));
        } else {
            QCOMPARE(box.text, QString("您确定要删除这条记录吗？"));
            QCOMPARE(box.buttons, MsgButtons::OkCancel);
            QCOMPARE(box.icon, MsgIcon::Critical);
            QCOMPARE(box.title, QString("删除"));
        }
        const auto rows = rowsOf(*folder, m.table);
        QCOMPARE(rows.size(), deletes ? 1 : 2);
        QCOMPARE(shown(control(m, "标题")), deletes ? QString("乙标题") : QString("甲标题"));
        QCOMPARE(rows[0].value("标题"), deletes ? QString("乙标题") : QString("甲标题"));
        QCOMPARE(caption(), QString("记录：1"));
    }

    void afterTheLastDeleteABlankForm_data() { opensOnTheFirstRecord_data(); }
    void afterTheLastDeleteABlankForm() {
        QFETCH(QString, window);
        const Member& m = member(window);
        addRecords(m, {"甲", "乙"});
        open(m);
        navigate("last");
        click(get("cmdDelete"));
        for (const auto& [field, name] : m.controls)
            QCOMPARE(shown(get(name)), QString());
        QCOMPARE(add()->text(), m.addedCaption);
        QCOMPARE(caption(), QString("记录：0"));
        // No current record: delete does nothing and says nothing.
        dialogs->boxes.clear();
        click(get("cmdDelete"));
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(rowsOf(*folder, m.table).size(), 1);
        // What is typed into that form is added.
        fillIn(m, "补");
        click(add());
        QCOMPARE(rowsOf(*folder, m.table).size(), 2);
    }

    void lengthLimits_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("limit");
        QTest::newRow("作者: 30") << "txtFields(2)" << 30;
        QTest::newRow("标题: 255") << "txtFields(1)" << 255;
        QTest::newRow("来源: 255") << "txtFields(3)" << 255;
    }
    void lengthLimits() {
        QFETCH(QString, control);
        QFETCH(int, limit);
        const Member& m = member("frmdgwytjia");
        open(m);
        auto* box = get<QLineEdit>(control);
        // Typed one key at a time: the key past the limit adds nothing.
        box->setFocus();
        QTest::keyClicks(box, QString(limit + 1, QChar('a')));
        QCOMPARE(box->text(), QString(limit, QChar('a')));
        // Characters outside the BMP count one each, and a paste is cut at the limit.
        QString wide;
        for (int i = 0; i <= limit; ++i)
            wide += QString::fromUcs4(U"𠀀");
        enter(box, wide);
        QCOMPARE(box->text().toUcs4().size(), qsizetype(limit));
        fillIn(m, "限");
        enter(box, wide);
        click(add());
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->boxes.value(0).text));
        const QString field = control == "txtFields(2)"   ? "作者"
                              : control == "txtFields(1)" ? "标题"
                                                          : "来源";
        QCOMPARE(rowsOf(*folder, m.table)[0].value(field), wide.left(2 * limit));
    }

    void longAndNonBmpTextsRoundTrip_data() { opensOnTheFirstRecord_data(); }
    void longAndNonBmpTextsRoundTrip() {
        QFETCH(QString, window);
        const Member& m = member(window);
        QString content;
        const QString piece = QString::fromUcs4(U"秦汉𠀋隋唐\n");
        while (content.size() < 100000)
            content += piece;
        open(m);
        fillIn(m, QString::fromUcs4(U"𠀍"));
        enter(control(m, "内容"), content);
        click(add());
        QCOMPARE(rowsOf(*folder, m.table)[0].value("内容"), content);
        navigate("first");
        QCOMPARE(shown(control(m, "内容")), content);
        QCOMPARE(shown(control(m, "标题")), QString::fromUcs4(U"𠀍标题"));
    }

    void aRefusedWriteShowsTheDataError_data() { opensOnTheFirstRecord_data(); }
    void aRefusedWriteShowsTheDataError() {
        QFETCH(QString, window);
        const Member& m = member(window);
        open(m);
        fillIn(m, "锁");
        {
            LockedFile lock(folder->file("data/" + schema::kMainFile));
            QVERIFY(lock.locked());
            click(add());
            QCOMPARE(dialogs->boxes.size(), 1);
            QVERIFY2(dialogs->boxes[0].text.startsWith("数据错误事件命中错误："),
                     qPrintable(dialogs->boxes[0].text));
            // The store says what stopped the write, and in Chinese.
            QVERIFY2(dialogs->boxes[0].text.contains("正被其他程序使用"),
                     qPrintable(dialogs->boxes[0].text));
            QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
            QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
            // Nothing lost, the window stays open; closing it now keeps it open too.
            QVERIFY(w && w->isVisible());
            QCOMPARE(shown(control(m, "标题")), QString("锁标题"));
            // Closing says why again; the user keeps the window and the form.
            dialogs->answers = {MsgResult::Ok, MsgResult::No};
            click(get("cmdClose"));
            flushDeletes();
            QVERIFY(w && w->isVisible());
            QCOMPARE(dialogs->boxes.size(), 3);
            QVERIFY(!ui::openWindow(m.returnsTo));
        }
        click(add());
        QCOMPARE(dialogs->boxes.size(), 3);
        QCOMPARE(rowsOf(*folder, m.table).size(), 1);
        QCOMPARE(rowsOf(*folder, m.table)[0].value("标题"), QString("锁标题"));
    }

    void aMissingFileIsSaidAndNothingBreaks() {
        const Member& m = member("frmcaozuo");
        QVERIFY(QFile::remove(folder->file("data/" + schema::kMainFile)));
        open(m);
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("数据错误事件命中错误："));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata.db"));
        fillIn(m, "无处可存");
        click(add());
        QCOMPARE(dialogs->boxes.size(), 2);
        QVERIFY(dialogs->boxes[1].text.startsWith("数据错误事件命中错误："));
        click(get("cmdDelete"));
        navigate("next");
        QCOMPARE(dialogs->boxes.size(), 2);
        QVERIFY(!QFile::exists(folder->file("data/" + schema::kMainFile)));
    }

    void leaving_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        for (const Member& m : members()) {
            QTest::addRow("%s: 关闭窗口", qPrintable(m.window))
                << m.window << "cmdClose" << m.returnsTo;
            QTest::addRow("%s: 添加其他", qPrintable(m.window)) << m.window << "Command1"
                                                                << "frmuseradd";
        }
    }
    void leaving() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, target);
        const Member& m = member(window);
        open(m);
        fillIn(m, "走前");
        click(get(button));
        flushDeletes();
        QVERIFY(!w);
        QVERIFY(ui::openWindow(target));
        QVERIFY(ui::openWindow(target)->isVisible());
        // The form left behind was stored as the window closed.
        QCOMPARE(rowsOf(*folder, m.table).value(0).value("标题"), QString("走前标题"));
    }

    void closingToAWindowNotInTheBuildKeepsTheEditorOpen() {
        ui::registerWindow("Frmbbwy", {});
        open(member("frmcaozuo"));
        click(get("cmdClose"));
        flushDeletes();
        QVERIFY(w && w->isVisible());
    }

    void theReaderShowsTheArticleJustAdded() {
        const Member& m = member("frmdgwytjia");
        open(m);
        fillIn(m, "新文");
        click(add());
        click(get("cmdClose"));
        auto* reader = ui::openWindow("Frmxue");
        QVERIFY(reader);
        QCOMPARE(reader->findChild<QLineEdit*>("btText")->text(), QString("新文标题"));
        QCOMPARE(reader->findChild<QLineEdit*>("Text4")->text(), QString("新文作者"));
    }

    void termPictureClosesWithoutShowingAnother() {
        open(member("Frmtjiamci"));
        auto* picture = get("Image2");
        QCOMPARE(picture->toolTip(), QString("耕耘的汗水和收获的果实成正比！"));
        click(picture);
        flushDeletes();
        QVERIFY(!w);
        QVERIFY(!ui::openWindow("Frmbbwy"));
        QVERIFY(!ui::openWindow("frmuseradd"));
    }

    void hoverHint_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("hiddenBy");
        QTest::addColumn<QString>("text");
        QTest::newRow("frmcaozuo")
            << "frmcaozuo"
            << "Label3"
            << "Frame1"
            << "【首次添加请看好格式，点击清空按钮，填好相应内容，再点击添加即可！】";
        QTest::newRow("Frmtjiamci")
            << "Frmtjiamci"
            << "Label6"
            << "Frame1"
            << "【首次添加须看好格式，点击清空按钮，填好相应内容，再点击确定添加即可】";
        QTest::newRow("frmdgwytjia")
            << "frmdgwytjia"
            << "Label3"
            << "Frame2"
            << "【首次添加请看好格式，点击清空按钮，填好相应内容，再点击确定添加即可】";
    }
    void hoverHint() {
        QFETCH(QString, window);
        QFETCH(QString, hint);
        QFETCH(QString, hiddenBy);
        QFETCH(QString, text);
        open(member(window));
        auto* label = get<QLabel>(hint);
        QCOMPARE(label->text(), text);
        QVERIFY(!label->isVisible());
        mouseOver(add());
        QVERIFY(label->isVisible());
        // The hint is in front of whatever shares its place.
        QCOMPARE(label->parentWidget()->childAt(label->geometry().center()), label);
        // Other controls and other backgrounds leave it.
        mouseOver(get("cmdDelete"));
        mouseOverBackground(window == "Frmtjiamci"           ? w.data()
                            : get("Frame2") == get(hiddenBy) ? get("Frame1")
                                                             : get("Frame2"));
        QVERIFY(label->isVisible());
        mouseOverBackground(get(hiddenBy));
        QVERIFY(!label->isVisible());
    }

    void whatTheUserSees_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QRect>("navigator");
        QTest::addColumn<QStringList>("panels");
        QTest::newRow("frmcaozuo")
            << "frmcaozuo"
            << "步步为营           --添加、编辑历史专题复习材料--" << QRect(2430, 1485, 8130, 6600)
            << "添加、编辑历史专题复习材料" << QRect(6150, 315, 1800, 285)
            << QStringList{"《砚舟书斋》", "状态：正往《步步为营》添加专题复习材料...."};
        QTest::newRow("Frmtjiamci")
            << "Frmtjiamci"
            << "步步为营：添加历史概念名词" << QRect(2490, 2235, 6345, 4830)
            << "添加【历史概念名词】" << QRect(4110, 150, 1800, 345) << QStringList{};
        QTest::newRow("frmdgwytjia")
            << "frmdgwytjia"
            << "登高望远           －－添加编辑【中外古今纵横】文章－－"
            << QRect(2430, 1485, 8130, 6600) << "添加【中外古今纵横】文章"
            << QRect(5400, 180, 1800, 285)
            << QStringList{"《砚舟书斋》", "状态：用户正往《登高望远》板块添加文章..."};
    }
    void whatTheUserSees() {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(QRect, outer);
        QFETCH(QString, heading);
        QFETCH(QRect, navigator);
        QFETCH(QStringList, panels);
        const Member& m = member(window);
        // 300 records in one statement: the navigator's caption reaches three digits.
        QStringList columns, values;
        for (const auto& [field, name] : m.controls) {
            columns << field;
            values << (field == "属性" ? QStringLiteral("'中国古代史'")
                                       : QStringLiteral("i || '%1'").arg(field));
        }
        folder->exec(
            schema::kMainFile,
            QStringLiteral(
                "INSERT INTO %1 (%2) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM c WHERE i < 300) SELECT %3 FROM c")
                .arg(m.table, columns.join(','), values.join(',')));
        open(m);
        QCOMPARE(w->windowTitle(), title);
        // Client area: the outer size less the title bar and the fixed border.
        QCOMPARE(w->size(), QSize(ui::px(outer.width() - 120), ui::px(outer.height() - 480)));
        QCOMPARE(w->pos(), QPoint(ui::px(outer.left()), ui::px(outer.top())));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        auto* head = w->findChildren<QLabel*>().value(0);
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text() == heading)
                head = l;
        QCOMPARE(head->text(), heading);
        QCOMPARE(head->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(get("Data1")->geometry(), ui::twipsRect(navigator.left(), navigator.top(),
                                                         navigator.width(), navigator.height()));
        QCOMPARE(get<QGroupBox>(window == "Frmtjiamci" ? "Frame1" : "Frame2")->title(),
                 QString("选择操作"));
        const QStringList buttons{"cmdAdd", "cmdDelete", "Command1", "cmdClose"};
        const QStringList captions{"清 空", "删 除", "添加其他", "关闭窗口"};
        int lastTop = -1;
        for (int i = 0; i < 4; ++i) {
            auto* b = get<QPushButton>(buttons[i]);
            QCOMPARE(b->text(), captions[i]);
            QVERIFY(b->y() > lastTop); // top to bottom
            lastTop = b->y();
            QVERIFY(b->isVisible());
        }
        QCOMPARE(get("cmdDelete")->toolTip(),
                 window == "Frmtjiamci" ? QString("删除该文章！") : QString("删除该篇文章！"));
        QCOMPARE(get("Command1")->toolTip(), QString("添加其他数据"));
        const QColor back = window == "Frmtjiamci" ? QColor(255, 192, 128) : QColor(192, 255, 255);
        QCOMPARE(add()->palette().color(QPalette::Button), back);
        if (window == "Frmtjiamci")
            QCOMPARE(w->palette().color(QPalette::Window), QColor(208, 238, 102));
        auto* status = w->findChild<QStatusBar*>("StatusBar1");
        QCOMPARE(status != nullptr, !panels.isEmpty());
        for (int i = 0; i < panels.size(); ++i) {
            auto* p =
                status->findChild<QLabel*>(QStringLiteral("StatusBar1.Panels(%1)").arg(i + 1));
            QCOMPARE(p->text(), panels[i]);
            QCOMPARE(p->toolTip(), panels[i]);
            QVERIFY(p->isVisible());
        }
        // Everything inside the window and clear of the status bar.
        for (const auto& [field, name] : m.controls) {
            QWidget* c = get(name);
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            QVERIFY2(w->rect().contains(r), qPrintable(name));
            if (status)
                QVERIFY2(r.bottom() < status->y(), qPrintable(name));
        }
        if (status)
            QVERIFY(add()->mapTo(w, QPoint(0, add()->height())).y() <= status->y());
        // Every caption fits, the hint in both of its states, the navigator's
        // at three digits.
        navigate("last");
        QCOMPARE(caption(), QString("记录：300"));
        QVERIFY2(captionMisfits(w).isEmpty(), qPrintable(captionMisfits(w).join(" | ")));
        mouseOver(add());
        click(add());
        QVERIFY2(captionMisfits(w).isEmpty(), qPrintable(captionMisfits(w).join(" | ")));
    }
};

QTEST_MAIN(TestRecordEditors)
#include "tst_recordeditors.moc"
