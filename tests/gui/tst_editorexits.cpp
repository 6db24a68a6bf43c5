// Every way out of the four editors (frmshiti, frmcaozuo, Frmtjiamci,
// frmdgwytjia), as one table: an empty table whatever arrow is clicked, a
// form typed into and erased, an incomplete new record left by each way out,
// a write the file refuses as the window closes, and a record another window
// changed meanwhile.

#include "browsers/browser.h"
#include "editors/frmshiti.h"
#include "editors/recordeditor.h"
#include "platform/speech_double.h"
#include "platform/versiondialog.h"

#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/services.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/fonts.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace yz;
using namespace yz::test;

namespace {

struct Editor {
    QString window;
    QString file;
    QString table;
    QList<QPair<QString, QString>> controls; // field, control; the first is typed alone
    QString incomplete;
};

const QList<Editor>& allEditors() {
    static const QList<Editor> all{
        {"frmshiti", schema::kQuestionsFile, "选择题",
         {{"内容", "txtnr"}, {"答案", "txtdaan"}, {"难度", "Combo1"}, {"属性", "Combo2"}},
         " ^_^ 输入不完整，请注意检查！"},
        {"frmcaozuo", schema::kMainFile, "专题",
         {{"标题", "Text11"}, {"属性", "Combo1"}, {"内容", "RichTextBox1"}},
         " ^_^ 缺少文章标题或内容?请输入完整！"},
        {"Frmtjiamci", schema::kMainFile, "名词",
         {{"标题", "Text1(0)"}, {"属性", "Combo1"}, {"内容", "Text1(1)"}},
         " ^_^ 缺少文章标题或内容?请输入完整！"},
        {"frmdgwytjia", schema::kMainFile, "砚舟",
         {{"标题", "txtFields(1)"}, {"作者", "txtFields(2)"}, {"来源", "txtFields(3)"},
          {"更新", "txtFields(4)"}, {"内容", "RichTextBox1"}},
         " ^_^ 缺少文章标题、作者或其他！请务必输入完整！"},
    };
    return all;
}

const Editor& editor(const QString& window) {
    for (const Editor& e : allEditors())
        if (e.window == window)
            return e;
    qFatal("no editor %s", qPrintable(window));
}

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

// The first field of every record of a table, in stored order.
QStringList storedFirstField(const Editor& e) {
    DataConnection c;
    c.setDatabaseName(dataFile(e.file));
    c.setRecordSource(e.table);
    c.refresh();
    QStringList out;
    for (c.moveFirst(); !c.eof(); c.moveNext())
        out << c.value(e.controls.first().first).toString();
    return out;
}

class StandIn : public QWidget {};

} // namespace

class TestEditorExits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QPointer<QWidget> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    void open(const Editor& e) {
        w = ui::showWindow(e.window);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        if (e.window == "frmshiti")
            click(get("Option1(0)"));
    }
    void fillIn(const Editor& e, const QString& tag) {
        for (const auto& [field, name] : e.controls)
            enter(get(name), field == "答案" ? QStringLiteral("A") : tag + field);
    }
    void arrow(const QString& name) {
        click(get("Data1")->findChild<QToolButton*>(name));
    }
    void addRecord(const Editor& e, const QString& tag) {
        QVariantHash r;
        for (const auto& [field, name] : e.controls)
            r.insert(field, tag + field);
        QVERIFY(folder->insert(e.file, e.table, r) > 0);
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase() {
        installFontSubstitutions();
        ui::registerWindow("frmshiti", [] { return new editors::frmshiti; });
        ui::registerWindow("frmcaozuo", [] { return new editors::frmcaozuo; });
        ui::registerWindow("Frmtjiamci", [] { return new editors::Frmtjiamci; });
        ui::registerWindow("frmdgwytjia", [] { return new editors::frmdgwytjia; });
        for (const char* name : {"Frmbbwy", "Frmxue", "Frmlian", "frmuseradd"})
            ui::registerWindow(name, [name] {
                auto* s = new StandIn;
                s->setObjectName(name);
                return s;
            });
    }
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
    }
    void cleanup() {
        for (const char* name : {"frmshiti", "frmcaozuo", "Frmtjiamci", "frmdgwytjia", "Frmbbwy",
                                 "Frmxue", "Frmlian", "frmuseradd"})
            if (QWidget* open = ui::openWindow(name)) {
                // Whatever a case left pending goes without a question.
                if (auto* c = open->findChild<DataConnection*>("Data1"))
                    c->cancelUpdate();
                open->close();
            }
        flushDeletes();
        folder.reset();
    }

    void anEmptyTableKeepsWhatIsTypedWhateverArrow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("store");
        for (const Editor& e : allEditors())
            for (const char* a : {"first", "previous", "next", "last"})
                for (const char* by : {"cmdAdd", "cmdClose"})
                    QTest::addRow("%s: %s, %s", qPrintable(e.window), a, by)
                        << e.window << QString(a) << QString(by);
    }
    void anEmptyTableKeepsWhatIsTypedWhateverArrow() {
        QFETCH(QString, window);
        QFETCH(QString, arrow);
        QFETCH(QString, store);
        const Editor& e = editor(window);
        open(e);
        this->arrow(arrow);
        fillIn(e, "空表");
        click(get(store));
        flushDeletes();
        QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->boxes.value(0).text));
        QCOMPARE(storedFirstField(e), QStringList{"空表" + e.controls.first().first});
        QCOMPARE(bool(w), store == "cmdAdd");
    }

    void aFormTypedIntoAndErasedIsNoChange_data() {
        QTest::addColumn<QString>("window");
        for (const Editor& e : allEditors())
            QTest::newRow(qPrintable(e.window)) << e.window;
    }
    void aFormTypedIntoAndErasedIsNoChange() {
        QFETCH(QString, window);
        const Editor& e = editor(window);
        open(e);
        QWidget* first = get(e.controls.first().second);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_A);
        QTest::keyClick(first, Qt::Key_Backspace);
        QCOMPARE(shown(first), QString());
        click(get("cmdClose"));
        flushDeletes();
        QVERIFY(!w);
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(storedFirstField(e), QStringList());
    }

    void anIncompleteNewRecordAsksBeforeItIsLeft_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("discard");
        for (const Editor& e : allEditors()) {
            QStringList ways{"关闭窗口", "添加其他", "title bar", "arrow"};
            if (e.window == "frmshiti")
                ways << "type";
            for (const QString& way : ways)
                for (bool discard : {false, true})
                    QTest::addRow("%s: %s, %s", qPrintable(e.window), qPrintable(way),
                                  discard ? "discard" : "go back")
                        << e.window << way << discard;
        }
    }
    void anIncompleteNewRecordAsksBeforeItIsLeft() {
        QFETCH(QString, window);
        QFETCH(QString, way);
        QFETCH(bool, discard);
        const Editor& e = editor(window);
        addRecord(e, "存");
        open(e);
        click(get("cmdAdd")); // a blank form
        QVERIFY(dialogs->boxes.isEmpty());
        enter(get(e.controls.first().second), "半截");
        dialogs->answers = {discard ? MsgResult::No : MsgResult::Yes};
        if (way == "关闭窗口")
            click(get("cmdClose"));
        else if (way == "添加其他")
            click(get("Command1"));
        else if (way == "title bar")
            w->close();
        else if (way == "arrow")
            arrow("previous");
        else
            click(get("Option1(1)"));
        flushDeletes();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(dialogs->boxes[0].text.startsWith(e.incomplete), qPrintable(dialogs->boxes[0].text));
        QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::YesNo);
        // Nothing incomplete is stored either way.
        QCOMPARE(storedFirstField(e), QStringList{"存" + e.controls.first().first});
        const bool leaves = way != "arrow" && way != "type";
        if (!discard) {
            QVERIFY(w && w->isVisible());
            QCOMPARE(shown(get(e.controls.first().second)), QString("半截"));
        } else if (leaves) {
            QVERIFY(!w);
        } else {
            QVERIFY(w && w->isVisible());
            QVERIFY(shown(get(e.controls.first().second)) != QString("半截"));
        }
    }

    void aRefusedWriteOnClosingOffersToDiscard_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("discard");
        for (const Editor& e : allEditors())
            for (bool discard : {false, true})
                QTest::addRow("%s: %s", qPrintable(e.window), discard ? "discard" : "keep")
                    << e.window << discard;
    }
    void aRefusedWriteOnClosingOffersToDiscard() {
        QFETCH(QString, window);
        QFETCH(bool, discard);
        const Editor& e = editor(window);
        addRecord(e, "原");
        open(e);
        enter(get(e.controls.first().second), "改过");
        {
            LockedFile lock(dataFile(e.file));
            QVERIFY(lock.locked());
            dialogs->answers = {MsgResult::Ok, discard ? MsgResult::Yes : MsgResult::No};
            click(get("cmdClose"));
            flushDeletes();
            QCOMPARE(dialogs->boxes.size(), 2);
            QVERIFY(dialogs->boxes[0].text.startsWith("数据错误事件命中错误："));
            // The question names what would be lost.
            const QString& q = dialogs->boxes[1].text;
            QVERIFY2(q.contains("《" + e.table + "》第 1 条记录的 " + e.controls.first().first),
                     qPrintable(q));
            QVERIFY2(q.contains("放弃"), qPrintable(q));
            QCOMPARE(dialogs->boxes[1].buttons, MsgButtons::YesNo);
            QCOMPARE(bool(w), !discard);
        }
        QCOMPARE(storedFirstField(e), QStringList{"原" + e.controls.first().first});
        if (!discard) {
            // Once the file takes writes again, the close writes the edit.
            click(get("cmdClose"));
            flushDeletes();
            QVERIFY(!w);
            QCOMPARE(storedFirstField(e), QStringList{"改过"});
        }
    }

    void aRecordAnotherWindowChangedAsksWhichToKeep_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("kept");
        for (const Editor& e : allEditors()) {
            QTest::addRow("%s: mine", qPrintable(e.window))
                << e.window << int(VersionChoice::Mine) << "本窗口";
            QTest::addRow("%s: stored", qPrintable(e.window))
                << e.window << int(VersionChoice::Stored) << "另一窗口";
            QTest::addRow("%s: back", qPrintable(e.window))
                << e.window << int(VersionChoice::Back) << "另一窗口";
        }
    }
    void aRecordAnotherWindowChangedAsksWhichToKeep() {
        QFETCH(QString, window);
        QFETCH(int, answer);
        QFETCH(QString, kept);
        const Editor& e = editor(window);
        addRecord(e, "原");
        addRecord(e, "次");
        open(e);
        // Another window saves the first record while this one shows it.
        DataConnection other;
        other.setDatabaseName(dataFile(e.file));
        other.setRecordSource(e.table);
        other.refresh();
        other.setValue(e.controls.first().first, "另一窗口");
        QVERIFY(other.updateRecord());

        enter(get(e.controls.first().second), "本窗口");
        dialogs->versionAnswers = {VersionChoice(answer)};
        arrow("next");
        QCOMPARE(dialogs->versionQuestions.size(), 1);
        const VersionQuestion& q = dialogs->versionQuestions[0];
        QCOMPARE(q.fields, QStringList{e.controls.first().first});
        QCOMPARE(q.mine, QStringList{"本窗口"});
        QCOMPARE(q.stored, QStringList{"另一窗口"});
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(storedFirstField(e).value(0), kept);
        // Going back keeps the form on the record with the edit in it.
        if (VersionChoice(answer) == VersionChoice::Back)
            QCOMPARE(shown(get(e.controls.first().second)), QString("本窗口"));
        else
            QCOMPARE(shown(get(e.controls.first().second)), QString("次" + e.controls.first().first));
    }
};

// The quotation and study-method browsers close the same way: what was typed
// in 修改 mode is written first, and a refused write is said as such.
class TestBrowserExits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;

private slots:
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto engine = std::make_shared<doubles::RecordingSpeech>();
        engine->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
        services().speech = engine;
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
    }
    void cleanup() { folder.reset(); }

    void aRefusedWriteKeepsTheBrowserOpen_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("discard");
        for (const char* t : {"名言佳句", "学法考经"})
            for (bool discard : {false, true})
                QTest::addRow("%s: %s", t, discard ? "discard" : "keep") << QString(t) << discard;
    }
    void aRefusedWriteKeepsTheBrowserOpen() {
        QFETCH(QString, table);
        QFETCH(bool, discard);
        const bool quotes = table == "名言佳句";
        folder->insert(schema::kMainFile, table,
                       {{quotes ? "类别" : "标题", "一篇"}, {"内容", "原文"}});
        QPointer<QWidget> w = new browsers::CollectionBrowser(
            quotes ? browsers::quotationBrowser() : browsers::studyMethodBrowser());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* options = w->findChild<QPushButton*>("Cmdliu");
        QTest::mousePress(options, Qt::LeftButton, {}, options->rect().center());
        click(w->findChild<QPushButton*>("Command1(0)"));
        auto* pane = w->findChild<QTextEdit*>("RichTextBox1");
        pane->moveCursor(QTextCursor::End);
        pane->insertPlainText("加一句");
        {
            LockedFile lock(dataFile(schema::kMainFile));
            QVERIFY(lock.locked());
            dialogs->answers = {MsgResult::Ok, discard ? MsgResult::Yes : MsgResult::No};
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QStringList texts;
            for (const auto& b : dialogs->boxes)
                texts << b.text;
            QVERIFY2(dialogs->boxes.size() == 2, qPrintable(texts.join(" | ")));
            QVERIFY2(dialogs->boxes[0].text.startsWith("^_^ 所做的修改没能保存。"),
                     qPrintable(dialogs->boxes[0].text));
            QVERIFY(!dialogs->boxes[0].text.contains("读取出错"));
            QVERIFY2(dialogs->boxes[1].text.contains("《" + table + "》第 1 条记录的 内容"),
                     qPrintable(dialogs->boxes[1].text));
            QCOMPARE(bool(w), !discard);
        }
        DataConnection c;
        c.setDatabaseName(dataFile(schema::kMainFile));
        c.setRecordSource(table);
        c.refresh();
        QCOMPARE(c.value("内容").toString(), QString("原文"));
        if (!discard) {
            QCOMPARE(pane->toPlainText(), QString("原文加一句"));
            w->close(); // the file takes the write now
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!w);
            c.refresh();
            QCOMPARE(c.value("内容").toString(), QString("原文加一句"));
        }
    }
};

// The desktop's question shows both versions side by side and answers with
// the button clicked.
class TestVersionDialog : public QObject {
    Q_OBJECT
private slots:
    void showsBothVersionsAndAnswers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("保留本窗口的修改") << "keepMine" << int(VersionChoice::Mine);
        QTest::newRow("保留另一个窗口的内容") << "keepStored" << int(VersionChoice::Stored);
        QTest::newRow("返回") << "back" << int(VersionChoice::Back);
    }
    void showsBothVersionsAndAnswers() {
        QFETCH(QString, button);
        QFETCH(int, choice);
        VersionQuestion q{QStringLiteral("^_^ 《专题》第 3 条记录在你修改的时候已被另一个窗口修改并保存。\n"
                                         "要保留哪一个版本？"),
                          {"标题", "内容"},
                          {"秦的统一", "秦灭六国，建立中央集权。"},
                          {"秦朝的统一", "公元前221年，秦统一六国。"}};
        VersionDialog d(q);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* mine = d.findChild<QPlainTextEdit*>("mine");
        auto* stored = d.findChild<QPlainTextEdit*>("stored");
        QVERIFY(mine->toPlainText().contains("秦灭六国") && mine->toPlainText().contains("【标题】"));
        QVERIFY(stored->toPlainText().contains("公元前221年"));
        QVERIFY(mine->geometry().right() < stored->geometry().left()); // side by side
        const QString dir = qEnvironmentVariable("YZ_SHOTS_DIR");
        if (!dir.isEmpty())
            d.grab().save(QDir(dir).filePath("versiondialog.png"));
        click(d.findChild<QPushButton*>(button));
        QCOMPARE(int(d.choice()), choice);
        QVERIFY(!d.isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestEditorExits editorExits;
    TestBrowserExits browsers;
    TestVersionDialog dialog;
    return QTest::qExec(&editorExits, argc, argv) | QTest::qExec(&browsers, argc, argv) |
           QTest::qExec(&dialog, argc, argv);
}
#include "tst_editorexits.moc"
