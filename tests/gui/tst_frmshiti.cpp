// The question editor frmshiti, driven through its controls by their names:
// the load state, the type buttons, the one clear/add button with its
// messages per type, the stored count, delete, leaving to the self-test (which
// then draws the new question) or to the chooser, music, hover looks, a write
// the file refuses, and long and non-BMP questions.

#include "editors/frmshiti.h"
#include "editors/frmuseradd.h"

#include "captionfit.h"
#include "disabledlook.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/soundcommand.h"
#include "selftest/frmlian.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

using namespace yz;
using namespace yz::test;
using yz::editors::frmshiti;

namespace {

const QStringList kTypes{"选择题", "材料题", "问答题"};

void addQuestion(const TestFolder& folder, const QString& table, const QString& content,
                 const QString& answer = "A") {
    QVERIFY(folder.insert(
                schema::kQuestionsFile, table,
                {{"内容", content}, {"答案", answer}, {"难度", "一般"}, {"属性", "中国古代史"}}) >
            0);
}

QList<QHash<QString, QString>> questions(const TestFolder& folder, const QString& table) {
    QList<QHash<QString, QString>> rows;
    DataFailure failure;
    auto db = Database::open(folder.file("data/" + schema::kQuestionsFile), &failure);
    if (!db)
        return rows;
    Statement st(*db,
                 QStringLiteral("SELECT 内容, 答案, 难度, 属性 FROM %1 ORDER BY rowid").arg(table));
    while (st.step())
        rows << QHash<QString, QString>{{"内容", st.value(0).toString()},
                                        {"答案", st.value(1).toString()},
                                        {"难度", st.value(2).toString()},
                                        {"属性", st.value(3).toString()}};
    return rows;
}

void enter(QWidget* control, const QString& text) {
    QVERIFY2(control, "no such control");
    control->setFocus();
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        c->lineEdit()->selectAll();
        c->lineEdit()->del();
        c->lineEdit()->insert(text);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(control)) {
        t->selectAll();
        t->insertPlainText(text);
    }
}

class StandIn : public QWidget {};

} // namespace

class TestFrmshiti : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::RecordingSound* sound = nullptr;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QPointer<frmshiti> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QPushButton* add() const { return get<QPushButton>("cmdAdd"); }
    QString label(const QString& name) const {
        auto* l = get<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QString field(const QString& name) const {
        if (auto* c = get<QComboBox>(name))
            return c->currentText();
        if (auto* t = get<QPlainTextEdit>(name))
            return t->toPlainText();
        return QStringLiteral("<none>");
    }
    void open() {
        w = qobject_cast<frmshiti*>(ui::showWindow("frmshiti"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void choose(int type) { click(get(QStringLiteral("Option1(%1)").arg(type))); }
    void fillIn(const QString& content, const QString& answer = "B") {
        enter(get("Combo1"), "中等");
        enter(get("Combo2"), "世界近现代史");
        enter(get("txtnr"), content);
        enter(get("txtdaan"), answer);
    }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase() {
        installFontSubstitutions();
        ui::registerWindow("frmshiti", [] { return new frmshiti; });
        ui::registerWindow("frmuseradd", [] { return new editors::frmuseradd; });
        ui::registerWindow("Frmlian", [] { return new selftest::Frmlian; });
    }
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        auto s = std::make_unique<doubles::RecordingSound>();
        sound = s.get();
        services().sound = std::move(s);
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
        services().random = std::make_unique<doubles::ScriptedRandom>();
    }
    void cleanup() {
        for (const char* name : {"frmshiti", "frmuseradd", "Frmlian"})
            if (QWidget* open = ui::openWindow(name)) {
                // Whatever a case left pending goes without a question.
                if (auto* c = open->findChild<DataConnection*>("Data1"))
                    c->cancelUpdate();
                open->close();
            }
        flushDeletes();
        folder.reset();
    }

    void loadState() {
        addQuestion(*folder, "选择题", "第一道选择题");
        addQuestion(*folder, "选择题", "第二道选择题");
        open();
        QCOMPARE(w->windowTitle(), QString("百炼成钢            --用户自由添加编辑历史试题--"));
        QCOMPARE(w->chosenType(), -1);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!get<QRadioButton>(QStringLiteral("Option1(%1)").arg(i))->isChecked());
        // The first multiple-choice question, greyed: nothing can be typed.
        QCOMPARE(field("txtnr"), QString("第一道选择题"));
        QCOMPARE(field("Combo1"), QString("一般"));
        QCOMPARE(field("Combo2"), QString("中国古代史"));
        for (const char* c : {"Combo1", "Combo2", "txtnr", "txtdaan", "cmdAdd", "cmdDelete"})
            QVERIFY2(!get(c)->isEnabled(), c);
        QVERIFY(get("Command1")->isEnabled() && get("cmdClose")->isEnabled());
        QTest::keyClicks(get("txtnr"), "x");
        QCOMPARE(field("txtnr"), QString("第一道选择题"));
        QCOMPARE(add()->text(), QString("清 空"));
        QCOMPARE(add()->toolTip(), QString("点击清空再添加"));
        auto* nav = get("Data1");
        QCOMPARE(nav->findChild<QLabel*>("caption")->text(), QString("Data1"));
        QCOMPARE(nav->geometry(), ui::twipsRect(45, -90, 1410, 345));
        QCOMPARE(label("Label5"), QString("背景音乐√"));
        QCOMPARE(get("Label5")->toolTip(), QString("点击播放"));
        QCOMPARE(label("Label4"), QString());
        QCOMPARE(label("lblLabels(3)"), QString());
        QCOMPARE(w->statusText(1), QString("★《砚舟书斋》"));
        QCOMPARE(w->statusText(2), QString("正在进行添加、编辑历史试题..."));
        QVERIFY(sound->calls.isEmpty()); // no music at load
        QVERIFY(dialogs->boxes.isEmpty());
        // The drop-down lists, whatever the record shows.
        auto* books = get<QComboBox>("Combo2");
        QCOMPARE(books->count(), 3);
        QCOMPARE(books->itemText(2), QString("世界近现代史"));
        QCOMPARE(get<QComboBox>("Combo1")->itemText(1), QString("中等"));
    }

    // Before a type is chosen, 清 空 and 删 除 are drawn disabled: their
    // captions greyed, as the system greys them, not in the enabled colour.
    void buttonsLookDisabledBeforeAType() {
        open();
        for (const char* b : {"cmdAdd", "cmdDelete"}) {
            QWidget* button = get(b);
            QVERIFY2(!button->isEnabled(), b);
            const test::DisabledLook look = test::disabledLook(button);
            QVERIFY2(look.looksDisabled(),
                     qPrintable(QStringLiteral("%1: %2 pixels in the enabled colour, %3 greyed")
                                    .arg(b)
                                    .arg(look.enabledColourPixels)
                                    .arg(look.disabledColourPixels)));
        }
        // Once a type is chosen they are drawn in their enabled colour again.
        choose(0);
        for (const char* b : {"cmdAdd", "cmdDelete"}) {
            QWidget* button = get(b);
            QVERIFY(button->isEnabled());
            QVERIFY2(test::pixelsNear(button->grab().toImage(),
                                      button->palette().color(QPalette::ButtonText)) > 0,
                     b);
        }
        // The buttons that never wait for a type keep their enabled look.
        QVERIFY(test::pixelsNear(get("Command1")->grab().toImage(),
                                 get("Command1")->palette().color(QPalette::ButtonText)) > 0);
    }

    void choosingAType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<int>("stored");
        QTest::newRow("选择题") << 0 << ui::inactiveCaptionText() << 2;
        QTest::newRow("材料题") << 1 << QColor(255, 255, 192) << 1;
        QTest::newRow("问答题: empty table") << 2 << QColor(255, 224, 192) << 0;
    }
    void choosingAType() {
        QFETCH(int, type);
        QFETCH(QColor, back);
        QFETCH(int, stored);
        addQuestion(*folder, "选择题", "选择一");
        addQuestion(*folder, "选择题", "选择二");
        addQuestion(*folder, "材料题", "材料一", "参考答案");
        open();
        choose(type);
        QCOMPARE(w->chosenType(), type);
        QCOMPARE(label("lblLabels(3)"), "状态：添加 " + kTypes[type]);
        QCOMPARE(label("Label4"), QStringLiteral("存库题量:%1").arg(stored));
        QCOMPARE(w->statusText(2), "正在添加试题类型:" + kTypes[type]);
        QCOMPARE(add()->text(), stored ? QString("清 空") : QString("添 加"));
        for (const char* c : {"Combo1", "Combo2", "txtnr", "txtdaan", "cmdAdd", "cmdDelete"})
            QVERIFY2(get(c)->isEnabled(), c);
        for (const char* c : {"Combo1", "Combo2", "txtnr", "txtdaan"})
            QCOMPARE(get(c)->palette().color(QPalette::Base), back);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(
                get(QStringLiteral("Option1(%1)").arg(i))->palette().color(QPalette::WindowText),
                i == type ? QColor(Qt::red) : QColor(0, 0, 128));
        QCOMPARE(field("txtnr"), stored ? kTypes[type].left(2) + "一" : QString());
        QCOMPARE(get<DataConnection>("Data1")->recordSource(), kTypes[type]);
    }

    void incompleteInput_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("empty");
        for (int t = 0; t < 3; ++t)
            for (const QString c : {"Combo1", "Combo2", "txtnr", "txtdaan"})
                QTest::addRow("%s: %s", qPrintable(kTypes[t]), qPrintable(c)) << t << c;
    }
    void incompleteInput() {
        QFETCH(int, type);
        QFETCH(QString, empty);
        addQuestion(*folder, kTypes[type], "原题");
        open();
        choose(type);
        // "清 空" on a stored question, then "添 加" on a blank form.
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                fillIn("新题");
                click(add());
                QCOMPARE(add()->text(), QString("添 加"));
                QCOMPARE(label("Label4"), QString("存库题量:1"));
                fillIn("又一题");
            }
            enter(get(empty), QString());
            dialogs->boxes.clear();
            click(add());
            QCOMPARE(dialogs->boxes.size(), 1);
            QCOMPARE(dialogs->boxes[0].text, type == 0 ? QString(" ^_^ 输入不完整，请注意检查！")
                                                       : QString("^_^ 输入不完整，请注意检查！"));
            QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
            QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
            QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
            QCOMPARE(questions(*folder, kTypes[type]).size(), 1);
        }
        QCOMPARE(field("txtnr"), empty == "txtnr" ? QString() : QString("又一题"));
    }

    void addCountsAndTheSelfTestDrawsIt() {
        addQuestion(*folder, "问答题", "旧问答");
        open();
        choose(2);
        QCOMPARE(label("Label4"), QString("存库题量:1"));
        click(add()); // 清 空 on a stored question: the count stays
        QCOMPARE(label("Label4"), QString("存库题量:1"));
        QCOMPARE(add()->text(), QString("添 加"));
        fillIn("试述郡县制的意义。", "加强了中央集权。");
        click(add());
        QCOMPARE(label("Label4"), QString("存库题量:2"));
        QCOMPARE(field("txtnr"), QString()); // the next blank form
        const auto rows = questions(*folder, "问答题");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1], (QHash<QString, QString>{{"内容", "试述郡县制的意义。"},
                                                   {"答案", "加强了中央集权。"},
                                                   {"难度", "中等"},
                                                   {"属性", "世界近现代史"}}));

        // Back in the self-test, its 世界近现代史 / 中等 selection draws it.
        click(get("cmdClose"));
        flushDeletes();
        QVERIFY(!w);
        auto* test = ui::openWindow("Frmlian");
        QVERIFY(test && test->isVisible());
        click(test->findChild<QWidget*>("Option3(3)"));
        click(test->findChild<QWidget*>("Option2(1)"));
        QCOMPARE(test->findChild<QPlainTextEdit*>("Text3")->toPlainText(),
                 QString("试述郡县制的意义。"));
        QCOMPARE(test->findChild<QPlainTextEdit*>("Text4")->toPlainText(),
                 QString("加强了中央集权。"));
    }

    void movingAwayOrChangingTypeStoresAFilledBlankForm_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("navigator: previous") << "previous";
        QTest::newRow("navigator: first") << "first";
        QTest::newRow("another type") << "type";
    }
    void movingAwayOrChangingTypeStoresAFilledBlankForm() {
        QFETCH(QString, how);
        addQuestion(*folder, "材料题", "材料一", "答一");
        open();
        choose(1);
        click(add());
        fillIn("材料二");
        if (how == "type")
            choose(2);
        else
            click(get("Data1")->findChild<QToolButton*>(how));
        const auto rows = questions(*folder, "材料题");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value("内容"), QString("材料二"));
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("count");
        QTest::newRow("No keeps it") << int(MsgResult::No) << QStringList{"一", "二"} << "一"
                                     << "存库题量:2";
        QTest::newRow("Yes deletes it") << int(MsgResult::Yes) << QStringList{"二"} << "二"
                                        << "存库题量:1";
    }
    void deleteAsksFirst() {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, shownAfter);
        QFETCH(QString, count);
        addQuestion(*folder, "选择题", "一");
        addQuestion(*folder, "选择题", "二");
        open();
        choose(0);
        dialogs->answers = {MsgResult(answer)};
        click(get("cmdDelete"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].text, QString("删除后不可恢复,你确定要删除该题目吗？"));
        QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(dialogs->boxes[0].title, QString("砚舟提示"));
        QStringList stored;
        for (const auto& q : questions(*folder, "选择题"))
            stored << q.value("内容");
        QCOMPARE(stored, left);
        QCOMPARE(field("txtnr"), shownAfter);
        QCOMPARE(label("Label4"), count);
    }

    void deletingTheLastQuestion() {
        addQuestion(*folder, "问答题", "唯一一题", "答");
        open();
        choose(2);
        click(get("cmdDelete"));
        QCOMPARE(questions(*folder, "问答题").size(), 0);
        for (const char* c : {"Combo1", "Combo2", "txtnr", "txtdaan"})
            QCOMPARE(field(c), QString());
        QCOMPARE(add()->text(), QString("添 加"));
        QCOMPARE(label("Label4"), QString("存库题量:0"));
        // No current question: delete neither asks nor does anything.
        dialogs->boxes.clear();
        click(get("cmdDelete"));
        QVERIFY(dialogs->boxes.isEmpty());
        fillIn("新的一题");
        click(add());
        QCOMPARE(questions(*folder, "问答题").size(), 1);
        QCOMPARE(label("Label4"), QString("存库题量:1"));
    }

    void aRefusedWriteShowsTheDataError() {
        open();
        choose(1);
        fillIn("锁住时写的题");
        {
            LockedFile lock(folder->file("data/" + schema::kQuestionsFile));
            QVERIFY(lock.locked());
            click(add());
            QCOMPARE(dialogs->boxes.size(), 1);
            QVERIFY2(dialogs->boxes[0].text.startsWith("数据错误事件命中错误："),
                     qPrintable(dialogs->boxes[0].text));
            QCOMPARE(field("txtnr"), QString("锁住时写的题"));
            // Another type would leave the question behind: the type stays.
            choose(2);
            QCOMPARE(dialogs->boxes.size(), 2);
            QCOMPARE(w->chosenType(), 1);
            QVERIFY(get<QRadioButton>("Option1(1)")->isChecked());
            QVERIFY(!get<QRadioButton>("Option1(2)")->isChecked());
            QCOMPARE(field("txtnr"), QString("锁住时写的题"));
            // Closing says why again, and the user keeps the window and the text.
            dialogs->answers = {MsgResult::Ok, MsgResult::No};
            w->close();
            flushDeletes();
            QVERIFY(w && w->isVisible());
            QCOMPARE(dialogs->boxes.size(), 4);
        }
        click(add());
        QCOMPARE(dialogs->boxes.size(), 4);
        QCOMPARE(questions(*folder, "材料题").value(0).value("内容"), QString("锁住时写的题"));
        QCOMPARE(label("Label4"), QString("存库题量:1"));
    }

    void valuesOutsideTheListsAreStoredAsTyped() {
        open();
        choose(0);
        enter(get("Combo1"), "很难");
        enter(get("Combo2"), "中国通史");
        enter(get("txtnr"), "题'干\"*?%");
        enter(get("txtdaan"), " a"); // the answer's form is not checked either
        click(add());
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(
            questions(*folder, "选择题").value(0),
            (QHash<QString, QString>{
                {"内容", "题'干\"*?%"}, {"答案", " a"}, {"难度", "很难"}, {"属性", "中国通史"}}));
    }

    void aMissingQuestionFileIsSaidAndNothingBreaks() {
        QVERIFY(QFile::remove(folder->file("data/" + schema::kQuestionsFile)));
        open();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("数据错误事件命中错误："));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata2.db"));
        choose(1);
        QCOMPARE(dialogs->boxes.size(), 2);
        QCOMPARE(label("Label4"), QString("存库题量:无法统计"));
        fillIn("无处可存");
        click(add());
        QCOMPARE(dialogs->boxes.size(), 3);
        QVERIFY(dialogs->boxes[2].text.startsWith("数据错误事件命中错误："));
        click(get("cmdDelete"));
        QCOMPARE(dialogs->boxes.size(), 3);
        click(get("cmdClose"));
        flushDeletes();
        QVERIFY(!w);
        QVERIFY(!QFile::exists(folder->file("data/" + schema::kQuestionsFile)));
    }

    void longAndNonBmpQuestionsRoundTrip() {
        QString content;
        const QString piece = QString::fromUcs4(U"材料：𠀋秦始皇统一六国。\n");
        while (content.size() < 100000)
            content += piece;
        open();
        choose(1);
        fillIn(content, QString::fromUcs4(U"答：𠀀"));
        click(add());
        QCOMPARE(questions(*folder, "材料题").value(0).value("内容"), content);
        QCOMPARE(questions(*folder, "材料题").value(0).value("答案"), QString::fromUcs4(U"答：𠀀"));
        click(get("Data1")->findChild<QToolButton*>("first"));
        QCOMPARE(field("txtnr"), content);
    }

    void leaving_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("关闭窗口") << "cmdClose"
                                  << "Frmlian";
        QTest::newRow("添加其他") << "Command1"
                                  << "frmuseradd";
        QTest::newRow("close box") << ""
                                   << "";
    }
    void leaving() {
        QFETCH(QString, button);
        QFETCH(QString, target);
        open();
        click(get("Label5")); // music on
        sound->calls.clear();
        const QString stop = soundCommand("STOP ", "sound\\4.mid");
        if (button.isEmpty())
            w->close();
        else
            click(get(button));
        flushDeletes();
        QVERIFY(!w);
        QCOMPARE(sound->commands().value(0), stop);
        if (!target.isEmpty())
            QVERIFY(ui::openWindow(target) && ui::openWindow(target)->isVisible());
    }

    void music() {
        open();
        click(get("Label5"));
        QCOMPARE(label("Label5"), QString("背景音乐×"));
        QCOMPARE(get("Label5")->toolTip(), QString("点击停止"));
        click(get("Label5"));
        QCOMPARE(label("Label5"), QString("背景音乐√"));
        QCOMPARE(get("Label5")->toolTip(), QString("点击播放"));
        QCOMPARE(sound->commands(), (QStringList{soundCommand("play ", "sound\\4.mid"),
                                                 soundCommand("STOP ", "sound\\4.mid")}));
    }

    void hoverLooks() {
        open();
        auto* music = get<QLabel>("Label5");
        mouseOver(music);
        QVERIFY(get("Shape1")->isVisible());
        QCOMPARE(music->palette().color(QPalette::WindowText), QColor(Qt::blue));
        mouseOver(add());
        QVERIFY(get("Label6")->isVisible() && get("Label8")->isVisible());
        // The hints go with the button frame's background, the music look with Frame1's.
        mouseOverBackground(get("Frame1"));
        QVERIFY(!get("Shape1")->isVisible());
        QCOMPARE(music->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QVERIFY(get("Label6")->isVisible());
        mouseOverBackground(get("Frame2"));
        QVERIFY(!get("Label6")->isVisible() && !get("Label8")->isVisible());
    }

    void whatTheUserSees() {
        addQuestion(*folder, "选择题", "一道题");
        open();
        QCOMPARE(w->size(), QSize(ui::px(8100 - 120), ui::px(6315 - 480)));
        QCOMPARE(w->pos(), QPoint(ui::px(2415), ui::px(1515)));
        QCOMPARE(get<QLabel>("Label3")->text(), QString("添加三大类历史试题"));
        QCOMPARE(get<QLabel>("Label3")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(get<QGroupBox>("Frame3")->title(), QString("添加历史试题"));
        QCOMPARE(get<QGroupBox>("Frame2")->title(), QString("选择操作"));
        QCOMPARE(get("Frame3")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(get("Frame2")->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(add()->palette().color(QPalette::Button), QColor(192, 255, 255));
        auto* status = w->findChild<QStatusBar*>("StatusBar1");
        for (const char* c : {"txtdaan", "Frame2", "Frame3"}) {
            QWidget* x = get(c);
            QVERIFY2(x->mapTo(w, QPoint(0, x->height())).y() <= status->y(), c);
        }
        QVERIFY2(captionMisfits(w).isEmpty(), qPrintable(captionMisfits(w).join(" | ")));
        choose(1);
        mouseOver(add());
        click(get("Label5"));
        QVERIFY2(captionMisfits(w).isEmpty(), qPrintable(captionMisfits(w).join(" | ")));
        // The hints cover the picture they share a place with.
        auto* hint = get<QLabel>("Label6");

        QCOMPARE(get("Frame1")->childAt(hint->geometry().center()), hint);
    }
};

QTEST_MAIN(TestFrmshiti)
#include "tst_frmshiti.moc"
