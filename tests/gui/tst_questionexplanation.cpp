// The explanation of a multiple-choice question in the question editor
// frmshiti: shown for the current 选择题 and only there, edited and written
// with the question (arrows, 添 加, another type, closing), dropped with a
// deleted question, a letter that contradicts the answer warned about, a
// write the file refuses on closing, and a file without the explanation table.

#include "editors/frmshiti.h"

#include "captionfit.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "selftest/studyrecord.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace yz;
using namespace yz::test;
using yz::editors::frmshiti;

namespace {

const QString kEx = schema::kExplanationField;
const QString kMismatchBA = "^_^ 解析写的是“选B”，参考答案却是“A”，请注意检查！";

void enter(QWidget* control, const QString& text) {
    QVERIFY2(control, "no such control");
    control->setFocus();
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        c->lineEdit()->selectAll();
        c->lineEdit()->del();
        c->lineEdit()->insert(text);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(control)) {
        t->selectAll();
        if (text.isEmpty())
            t->textCursor().removeSelectedText();
        else
            t->insertPlainText(text);
    }
}

} // namespace

class TestQuestionExplanation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QPointer<frmshiti> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QString text(const QString& name) const {
        auto* t = get<QPlainTextEdit>(name);
        return t ? t->toPlainText() : QStringLiteral("<none>");
    }
    QString path() const { return folder->file("data/" + schema::kQuestionsFile); }
    qint64 question(const QString& content, const QString& answer = "A",
                    const QString& explanation = {}) {
        const qint64 n = folder->insert(
            schema::kQuestionsFile, schema::kChoiceTable,
            {{"内容", content}, {"答案", answer}, {"难度", "一般"}, {"属性", "中国古代史"}});
        if (!explanation.isEmpty())
            folder->insert(schema::kQuestionsFile, schema::kExplanationTable,
                           {{"序号", n}, {kEx, explanation}});
        return n;
    }
    // 序号 → explanation, as the file holds them.
    QMap<qint64, QString> stored() const {
        QMap<qint64, QString> out;
        DataFailure failure;
        auto db = Database::open(path(), &failure);
        if (!db || !db->hasTable(schema::kExplanationTable))
            return out;
        Statement st(*db, "SELECT 序号, 解析 FROM 选择题解析");
        while (st.step())
            out.insert(st.int64(0), st.value(1).toString());
        return out;
    }
    void open() {
        w = qobject_cast<frmshiti*>(ui::showWindow("frmshiti"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void choose(int type) { click(get(QStringLiteral("Option1(%1)").arg(type))); }
    void arrow(const char* which) { click(get("Data1")->findChild<QToolButton*>(which)); }
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The control (or a part of it) is what the user sees at its centre.
    bool onTop(QWidget* control) const {
        QWidget* at = visibleAt(w, control);
        return at == control || control->isAncestorOf(at);
    }

private slots:
    void initTestCase() {
        installFontSubstitutions();
        ui::registerWindow("frmshiti", [] { return new frmshiti; });
        ui::registerWindow("Frmlian", [] { return new QWidget; });
    }
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
    }
    void cleanup() {
        for (const char* name : {"frmshiti", "Frmlian"})
            if (QWidget* open = ui::openWindow(name)) {
                if (auto* c = open->findChild<DataConnection*>("Data1"))
                    c->cancelUpdate();
                open->close();
            }
        flushDeletes();
        folder.reset();
    }

    // Shown for the current multiple-choice question, greyed like the other
    // fields until the type is chosen, hidden for the other two types; the
    // answer box keeps its place with its first line in view.
    void shownForMultipleChoiceOnly() {
        question("第一题", "A", "选A。第一题的解析，说明为什么选A。");
        question("第二题", "B");
        open();
        auto* panel = get("Picturejiexi");
        auto* box = get<QPlainTextEdit>("txtjiexi");
        QVERIFY(panel->isVisible());
        QCOMPARE(get<QLabel>("lbljiexi")->text(), QString("解析："));
        QCOMPARE(text("txtjiexi"), QString("选A。第一题的解析，说明为什么选A。"));
        QVERIFY(!box->isEnabled());
        QTest::keyClicks(box, "x");
        QCOMPARE(text("txtjiexi"), QString("选A。第一题的解析，说明为什么选A。"));

        choose(0);
        QVERIFY(box->isEnabled());
        QCOMPARE(box->palette().color(QPalette::Base),
                 get("txtdaan")->palette().color(QPalette::Base));
        arrow("next");
        QCOMPARE(text("txtjiexi"), QString());
        arrow("previous");
        QCOMPARE(text("txtjiexi"), QString("选A。第一题的解析，说明为什么选A。"));
        saveShot(w, "frmshiti-explanation");

        // The answer box stands where it stood; its first line (the letter)
        // is the box's, below it the explanation.
        auto* answer = get("txtdaan");
        QCOMPARE(answer->geometry(), ui::twipsRect(120, 2520, 5940, 1665));
        auto* frame3 = get("Frame3");
        const QPoint letter = answer->geometry().topLeft() + QPoint(ui::px(300), ui::px(150));
        QVERIFY(answer->isAncestorOf(frame3->childAt(letter)) || frame3->childAt(letter) == answer);
        QVERIFY(onTop(box));
        QVERIFY2(captionMisfits(w).isEmpty(), qPrintable(captionMisfits(w).join(" | ")));

        for (int type : {1, 2}) {
            choose(type);
            QVERIFY2(!panel->isVisible(), qPrintable(QString::number(type)));
            QVERIFY(onTop(answer));
        }
        choose(0);
        QVERIFY(panel->isVisible() && box->isEnabled());
        QCOMPARE(text("txtjiexi"), QString("选A。第一题的解析，说明为什么选A。"));
    }

    void writtenWithTheQuestion_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow") << "arrow";
        QTest::newRow("another type") << "type";
        QTest::newRow("清 空") << "clear";
        QTest::newRow("关闭窗口") << "close";
    }
    void writtenWithTheQuestion() {
        QFETCH(QString, how);
        const qint64 a = question("第一题", "A", "选A。旧的解析");
        const qint64 b = question("第二题", "B");
        open();
        choose(0);
        enter(get("txtjiexi"), "选A。新的解析");
        QVERIFY(stored().value(a) == "选A。旧的解析"); // not before the record is left
        if (how == "arrow")
            arrow("next");
        else if (how == "type")
            choose(1);
        else if (how == "clear")
            click(get("cmdAdd"));
        else
            click(get("cmdClose"));
        flushDeletes();
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(stored(), (QMap<qint64, QString>{{a, "选A。新的解析"}}));
        Q_UNUSED(b);
    }

    // Emptied, the explanation goes; typed into a blank form and erased
    // again, it is no change at all.
    void emptiedAndErased() {
        const qint64 a = question("第一题", "A", "选A。要删掉的解析");
        open();
        choose(0);
        enter(get("txtjiexi"), "");
        arrow("next");
        QVERIFY(stored().isEmpty());
        click(get("cmdAdd")); // a blank form
        QCOMPARE(get<QPushButton>("cmdAdd")->text(), QString("添 加"));
        enter(get("txtjiexi"), "选B。");
        enter(get("txtjiexi"), "");
        QVERIFY(!w->connection()->isDirty());
        arrow("first");
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(text("txtnr"), QString("第一题"));
        QVERIFY(stored().isEmpty());
        Q_UNUSED(a);
    }

    // A new question with its explanation, keyed by the question's new 序号;
    // the self-test reads it from there.
    void aNewQuestionWithItsExplanation() {
        open();
        choose(0); // an empty table: a blank form at once
        enter(get("Combo1"), "中等");
        enter(get("Combo2"), "中国古代史");
        enter(get("txtnr"), "秦朝建立了什么制度？A.分封制 B.郡县制 C.行省制 D.三省六部制");
        enter(get("txtdaan"), "B");
        enter(get("txtjiexi"), "选B。秦朝在地方推行郡县制，郡守县令由皇帝任免。");
        click(get("cmdAdd"));
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(get<QLabel>("Label4")->text(), QString("存库题量:1"));
        const auto rows = stored();
        QCOMPARE(rows.size(), 1);
        const qint64 number = rows.firstKey();
        QCOMPARE(selftest::readExplanation(path(), number),
                 QString("选B。秦朝在地方推行郡县制，郡守县令由皇帝任免。"));
        QCOMPARE(text("txtjiexi"), QString()); // the next blank form
        arrow("first");
        QCOMPARE(text("txtjiexi"), QString("选B。秦朝在地方推行郡县制，郡守县令由皇帝任免。"));
    }

    // An explanation that names another letter than the answer is never
    // stored without a word: the user goes back to the form (Yes) or has it
    // stored as it is (No).
    void aLetterThatContradictsTheAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("explanation names B, arrow") << "A"
                                                    << "选B。因为……"
                                                    << "arrow" << kMismatchBA;
        QTest::newRow("full-width letter, 清 空") << "A"
                                                  << "选 Ｂ。因为……"
                                                  << "clear" << kMismatchBA;
        QTest::newRow("answer changed under the explanation, another type")
            << "C"
            << ""
            << "type"
            << "^_^ 解析写的是“选A”，参考答案却是“C”，请注意检查！";
        QTest::newRow("closing") << "A"
                                 << "选B。因为……"
                                 << "close" << kMismatchBA;
        QTest::newRow("the same letter") << "A"
                                         << "选A。因为……"
                                         << "arrow"
                                         << "";
        QTest::newRow("no letter named") << "A"
                                         << "因为……"
                                         << "arrow"
                                         << "";
        QTest::newRow("an answer that is no letter") << "a"
                                                     << "选B。因为……"
                                                     << "arrow"
                                                     << "";
    }
    void aLetterThatContradictsTheAnswer() {
        QFETCH(QString, answer);
        QFETCH(QString, explanation);
        QFETCH(QString, how);
        QFETCH(QString, warning);
        const qint64 a = question("第一题", "A", "选A。原来的解析");
        question("第二题", "B");
        for (const bool goBack : {true, false}) {
            open();
            choose(0);
            if (answer != "A")
                enter(get("txtdaan"), answer);
            if (!explanation.isEmpty())
                enter(get("txtjiexi"), explanation);
            dialogs->boxes.clear();
            dialogs->answers = {goBack ? MsgResult::Yes : MsgResult::No};
            const auto leave = [&] {
                if (how == "arrow")
                    arrow("next");
                else if (how == "type")
                    choose(1);
                else if (how == "clear")
                    click(get("cmdAdd"));
                else
                    click(get("cmdClose"));
                flushDeletes();
            };
            leave();
            const QString expected = explanation.isEmpty() ? "选A。原来的解析" : explanation;
            if (warning.isEmpty()) {
                QVERIFY(dialogs->boxes.isEmpty());
                QCOMPARE(stored().value(a), expected);
                return;
            }
            QCOMPARE(dialogs->boxes.size(), 1);
            QCOMPARE(dialogs->boxes[0].text, warning + "\n\n返回修改吗？\n（选“否”将照样保存。）");
            QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::YesNo);
            QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
            if (goBack) {
                // Still on the form, nothing written, everything typed there.
                QVERIFY(w && w->isVisible());
                QCOMPARE(w->chosenType(), 0);
                QCOMPARE(text("txtnr"), QString("第一题"));
                QCOMPARE(text("txtdaan"), answer);
                QCOMPARE(text("txtjiexi"), expected);
                QCOMPARE(stored().value(a), QString("选A。原来的解析"));
                w->connection()->cancelUpdate();
                w->close();
                flushDeletes();
            } else {
                QCOMPARE(stored().value(a), expected);
            }
        }
    }

    void deletedWithItsQuestion() {
        question("第一题", "A", "选A。第一题的解析");
        const qint64 b = question("第二题", "B", "选B。第二题的解析");
        open();
        choose(0);
        click(get("cmdDelete"));
        QCOMPARE(text("txtnr"), QString("第二题"));
        QCOMPARE(text("txtjiexi"), QString("选B。第二题的解析"));
        QCOMPARE(stored(), (QMap<qint64, QString>{{b, "选B。第二题的解析"}}));
        // The last one: a blank form, with an empty explanation.
        click(get("cmdDelete"));
        QVERIFY(stored().isEmpty());
        QCOMPARE(text("txtjiexi"), QString());
        QCOMPARE(get<QPushButton>("cmdAdd")->text(), QString("添 加"));
    }

    // A write the file refuses as the window closes: the user keeps the window
    // and the text, and it is written once the file takes it.
    void aRefusedWriteOnClosing() {
        const qint64 a = question("第一题");
        open();
        choose(0);
        enter(get("txtjiexi"), "选A。锁住时写的解析");
        {
            LockedFile lock(path());
            QVERIFY(lock.locked());
            dialogs->answers = {MsgResult::Ok, MsgResult::No};
            w->close();
            flushDeletes();
            QVERIFY(w && w->isVisible());
            QCOMPARE(dialogs->boxes.size(), 2);
            QVERIFY2(dialogs->boxes[0].text.startsWith("数据错误事件命中错误："),
                     qPrintable(dialogs->boxes[0].text));
            QVERIFY2(dialogs->boxes[1].text.contains("解析"), qPrintable(dialogs->boxes[1].text));
            QCOMPARE(text("txtjiexi"), QString("选A。锁住时写的解析"));
        }
        QVERIFY(stored().isEmpty());
        w->close();
        flushDeletes();
        QVERIFY(!w);
        QCOMPARE(stored(), (QMap<qint64, QString>{{a, "选A。锁住时写的解析"}}));
    }

    // Older material has no explanation table: the field is offered all the
    // same, and the first explanation written makes the table.
    void aFileWithoutTheExplanationTable() {
        const qint64 a = question("第一题");
        folder->exec(schema::kQuestionsFile, "DROP TABLE 选择题解析");
        open();
        choose(0);
        QVERIFY(get("txtjiexi")->isEnabled());
        QCOMPARE(text("txtjiexi"), QString());
        enter(get("txtjiexi"), "选A。旧题库里的第一条解析");
        arrow("next");
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(stored(), (QMap<qint64, QString>{{a, "选A。旧题库里的第一条解析"}}));
        arrow("first");
        QCOMPARE(text("txtjiexi"), QString("选A。旧题库里的第一条解析"));
    }
};

QTEST_MAIN(TestQuestionExplanation)
#include "tst_questionexplanation.moc"
