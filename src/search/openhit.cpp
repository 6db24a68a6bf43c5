#include "openhit.h"
#include "textfold.h"

#include "selftest/frmlian.h"
#include "store/dataconnection.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace yz::search {
namespace {

template <class T> T* child(QWidget* window, const QString& name) {
    return window ? window->findChild<T*>(name) : nullptr;
}

void chooseTab(QWidget* window, const QString& tabs, int index) {
    if (auto* t = child<QTabWidget>(window, tabs); t && index >= 0 && index < t->count())
        t->setCurrentIndex(index);
}

int tabWithCaption(QWidget* window, const QString& tabs, const QString& caption) {
    if (auto* t = child<QTabWidget>(window, tabs))
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == caption)
                return i;
    return -1;
}

void click(QWidget* window, const QString& button) {
    if (auto* b = child<QAbstractButton>(window, button); b && b->isEnabled())
        b->click();
}

// A click on the list item of the record, as the user would make it: the
// list makes the record current and the window does what a pick does.
bool pickInList(QWidget* window, const QString& list, qint64 key) {
    auto* l = child<ui::BoundList>(window, list);
    if (!l)
        return false;
    for (int r = 0; r < l->count(); ++r)
        if (l->bookmarkOf(r) == key) {
            QListWidgetItem* item = l->item(r);
            l->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            emit l->itemClicked(item);
            return true;
        }
    return false;
}

bool isCurrent(QWidget* window, const QString& connection, qint64 key) {
    auto* c = child<DataConnection>(window, connection);
    return c && c->bookmark() == key;
}

bool moveTo(QWidget* window, const QString& connection, qint64 key) {
    auto* c = child<DataConnection>(window, connection);
    return c && c->setBookmark(key);
}

Opened question(const Hit& hit) {
    Opened o;
    o.window = ui::showWindow(QStringLiteral("Frmlian"));
    auto* lian = qobject_cast<selftest::Frmlian*>(o.window);
    if (!lian)
        return o;
    if (lian->isTestRunning()) {
        o.note = QStringLiteral("测验进行中，不能翻到该题，测验结束后再打开吧");
        return o;
    }
    static const QStringList tables = {QStringLiteral("选择题"), QStringLiteral("材料题"),
                                       QStringLiteral("问答题")};
    const int i = int(tables.indexOf(hit.table));
    if (i < 0)
        return o;
    chooseTab(lian, QStringLiteral("SSTab1"), i);
    const QString data = QStringLiteral("Data1(%1)").arg(i);
    if (!moveTo(lian, data, hit.key)) {
        // The question lies outside the chosen textbook and difficulty: the
        // choice widens to every textbook and to the question's difficulty.
        for (auto* b : lian->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("全部教科书"))
                b->click();
        for (const QString& level : schema::difficulties()) {
            if (moveTo(lian, data, hit.key))
                break;
            for (auto* b : lian->findChildren<QAbstractButton*>())
                if (b->text() == level)
                    b->click();
        }
        moveTo(lian, data, hit.key);
    }
    o.onRecord = isCurrent(lian, data, hit.key);
    if (!o.onRecord)
        return o;
    static const QStringList questionBoxes = {QStringLiteral("Text1"), QStringLiteral("Text2"),
                                              QStringLiteral("Text3")};
    static const QStringList answerBoxes = {QString(), QStringLiteral("Text5"),
                                            QStringLiteral("Text4")};
    static const QStringList answerPanels = {QString(), QStringLiteral("Picture4"),
                                             QStringLiteral("Picture2")};
    // Between tests the window keeps its questions out of view; the one
    // opened is shown for reading (its answer options stay disabled), until
    // the next test or the end of one sets the window's look again.
    static const QStringList questionFrames = {QStringLiteral("Frame3"), QStringLiteral("Picture3"),
                                               QStringLiteral("Picture1")};
    if (auto* frame = child<QWidget>(lian, questionFrames[i]))
        frame->show();
    if (!highlightWord(child<QWidget>(lian, questionBoxes[i]), hit.word) && i > 0) {
        // The match is in the reference answer: the answer panel opens.
        if (auto* panel = child<QWidget>(lian, answerPanels[i]))
            panel->show();
        highlightWord(child<QWidget>(lian, answerBoxes[i]), hit.word);
    }
    return o;
}

Opened stepByStep(const Hit& hit) {
    Opened o;
    o.window = ui::showWindow(QStringLiteral("Frmbbwy"));
    if (!o.window)
        return o;
    QString tab, list, data, text;
    switch (hit.kind) {
    case Kind::CourseGuide: {
        tab = QStringLiteral("【课程同步导学】");
        list = QStringLiteral("DBLstmulu");
        data = QStringLiteral("Data1");
        text = QStringLiteral("RichTextBox1");
        break;
    }
    case Kind::Topic:
        tab = QStringLiteral("【专题过关学习】");
        list = QStringLiteral("DBList1");
        data = QStringLiteral("Data2");
        text = QStringLiteral("RichTextBox2");
        break;
    default:
        tab = QStringLiteral("【名词概念阐释】");
        list = QStringLiteral("DBLstmci");
        data = QStringLiteral("Data3");
        text = QStringLiteral("RichTextBoxmci(0)");
        break;
    }
    chooseTab(o.window, QStringLiteral("SSTab2"),
              tabWithCaption(o.window, QStringLiteral("SSTab2"), tab));
    if (hit.kind == Kind::CourseGuide) {
        const int book = int(schema::courseGuideTables().indexOf(hit.table));
        auto* c = child<DataConnection>(o.window, data);
        if (book >= 0 && c && c->recordSource() != hit.table)
            click(o.window, QStringLiteral("Option2(%1)").arg(book));
    }
    if (!pickInList(o.window, list, hit.key) && hit.kind == Kind::Term) {
        // A term outside the chosen category: all terms are listed again.
        click(o.window, QStringLiteral("Option3(0)"));
        pickInList(o.window, list, hit.key);
    }
    o.onRecord = isCurrent(o.window, data, hit.key);
    if (o.onRecord)
        highlightWord(child<QWidget>(o.window, text), hit.word);
    return o;
}

Opened reader(const Hit& hit) {
    Opened o;
    o.window = ui::showWindow(QStringLiteral("Frmxue"));
    if (!o.window)
        return o;
    if (hit.kind == Kind::Article) {
        chooseTab(o.window, QStringLiteral("SSTab1"), 0);
        moveTo(o.window, QStringLiteral("Data1"), hit.key);
        o.onRecord = isCurrent(o.window, QStringLiteral("Data1"), hit.key);
        if (o.onRecord)
            highlightWord(child<QWidget>(o.window, QStringLiteral("RichTextBox1(1)")), hit.word);
    } else {
        chooseTab(o.window, QStringLiteral("SSTab1"), 1);
        if (!pickInList(o.window, QStringLiteral("DBList1"), hit.key))
            moveTo(o.window, QStringLiteral("Data2"), hit.key);
        o.onRecord = isCurrent(o.window, QStringLiteral("Data2"), hit.key);
        if (o.onRecord)
            highlightWord(child<QWidget>(o.window, QStringLiteral("RichTextBox1(0)")), hit.word);
    }
    return o;
}

Opened browser(const Hit& hit, const QString& name) {
    Opened o;
    o.window = ui::showWindow(name);
    if (!o.window)
        return o;
    if (!pickInList(o.window, QStringLiteral("DBList1"), hit.key))
        moveTo(o.window, QStringLiteral("Data1"), hit.key);
    o.onRecord = isCurrent(o.window, QStringLiteral("Data1"), hit.key);
    if (o.onRecord)
        highlightWord(child<QWidget>(o.window, QStringLiteral("RichTextBox1")), hit.word);
    return o;
}

} // namespace

bool highlightWord(QWidget* textBox, const QString& foldedWord) {
    if (!textBox || foldedWord.isEmpty())
        return false;
    auto* rich = qobject_cast<QTextEdit*>(textBox);
    auto* plain = qobject_cast<QPlainTextEdit*>(textBox);
    if (!rich && !plain)
        return false;
    QTextDocument* doc = rich ? rich->document() : plain->document();
    const qsizetype at = find(fold(doc->toPlainText()), foldedWord);
    if (at < 0)
        return false;
    QTextCursor cursor(doc);
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + foldedWord.size()), QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.format.setBackground(QColor(255, 255, 128));
    mark.format.setForeground(QColor(255, 0, 0));
    // The view shows the match, then the caret sits before it (no selection
    // of the user's is replaced by the mark).
    QTextCursor caret(doc);
    caret.setPosition(int(at + foldedWord.size()));
    if (rich) {
        rich->setTextCursor(caret);
        rich->ensureCursorVisible();
        rich->setExtraSelections({mark});
    } else {
        plain->setTextCursor(caret);
        plain->ensureCursorVisible();
        plain->setExtraSelections({mark});
    }
    return true;
}

Opened openHit(const Hit& hit) {
    switch (hit.kind) {
    case Kind::Question:
        return question(hit);
    case Kind::Term:
    case Kind::CourseGuide:
    case Kind::Topic:
        return stepByStep(hit);
    case Kind::Article:
    case Kind::Classic:
        return reader(hit);
    case Kind::Quotation:
        return browser(hit, QStringLiteral("Frmgymj"));
    case Kind::StudyMethod:
        return browser(hit, QStringLiteral("Frmxfkj"));
    }
    return {};
}

} // namespace yz::search
