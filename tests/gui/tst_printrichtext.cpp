// Printing a rich-text box: printed to PDF through the scripted printer dialog
// and read back with pdftotext.

#include "platform/dialogs_double.h"
#include "reading/printrichtext.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace yz;

namespace {

// The text of a PDF as pdftotext reads it, in the order it was drawn; nullopt
// when pdftotext is not installed. Its complaints about the file go to
// `errors`.
std::optional<QString> pdfText(const QString& pdf, QString* errors = nullptr) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                   QStringLiteral("-")});
    p.waitForFinished(30000);
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString withoutBlanks(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace() && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            out += c;
    return out;
}

// The printed pages end with their numbers: the text without them.
QString withoutPageNumbers(const QString& text) {
    QStringList pages = text.split(u'\f');
    for (int i = 0; i < pages.size(); ++i) {
        QString page = pages[i].trimmed();
        const QString number = QString::number(i + 1);
        if (page.endsWith(number))
            page.chop(number.size());
        pages[i] = page;
    }
    return pages.join(QString());
}

} // namespace

class TestPrintRichText : public QObject {
    Q_OBJECT
private slots:
    void printsSelectionOrWholeText_data();
    void printsSelectionOrWholeText();
    void cancelPrintsNothing();
    void theLockStaysAsItWas_data();
    void theLockStaysAsItWas();
    void everyPrintedCharacterReadsBack_data();
    void everyPrintedCharacterReadsBack();
};

void TestPrintRichText::printsSelectionOrWholeText_data() {
    QTest::addColumn<QString>("selected"); // empty: nothing selected
    QTest::addColumn<bool>("dialogOnSelection");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");

    QTest::newRow("part selected") << QStringLiteral("隋唐盛世") << false << QStringList{"隋唐盛世"}
                                   << QStringList{"秦汉一统", "宋元"};
    QTest::newRow("nothing selected")
        << QString() << false << QStringList{"秦汉一统", "隋唐盛世", "宋元"} << QStringList{};
    // The dialog opens on "selection" when nothing is selected; leaving it there
    // still prints the whole text.
    QTest::newRow("nothing selected, dialog left on selection")
        << QString() << true << QStringList{"秦汉一统", "隋唐盛世", "宋元"} << QStringList{};
}

void TestPrintRichText::printsSelectionOrWholeText() {
    QFETCH(QString, selected);
    QFETCH(bool, dialogOnSelection);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);

    QTemporaryDir dir;
    auto* dlg = new doubles::ScriptedDialogs;
    dlg->printToFile = dir.filePath(QStringLiteral("out.pdf"));
    dlg->printSelection = dialogOnSelection;
    setDialogs(std::unique_ptr<Dialogs>(dlg));

    QTextEdit box;
    box.setHtml(QStringLiteral(
        "<p><b>秦汉一统</b></p><p style='color:#c00000'>隋唐盛世</p><p><i>宋元</i></p>"));
    box.setReadOnly(true);
    if (!selected.isEmpty())
        QVERIFY(box.find(selected));

    PrintRichText(&box);

    QCOMPARE(dlg->printAskedWithSelection, QList<bool>{selected.isEmpty()});
    QVERIFY(box.isReadOnly()); // printing opens no text to typing
    QVERIFY(QFileInfo(dlg->printToFile).size() > 0);
    const std::optional<QString> text = pdfText(dlg->printToFile);
    if (!text)
        QSKIP("pdftotext not installed; the PDF was written but not read back");
    for (const QString& s : printed)
        QVERIFY2(text->contains(s), qPrintable(s + " missing in: " + *text));
    for (const QString& s : notPrinted)
        QVERIFY2(!text->contains(s), qPrintable(s + " printed in: " + *text));
}

void TestPrintRichText::cancelPrintsNothing() {
    QTemporaryDir dir;
    auto* dlg = new doubles::ScriptedDialogs; // no file: the dialog is cancelled
    setDialogs(std::unique_ptr<Dialogs>(dlg));
    QTextEdit box(QStringLiteral("文字"));
    box.setReadOnly(true);
    PrintRichText(&box);
    QCOMPARE(dlg->printAskedWithSelection.size(), 1);
    QVERIFY(box.isReadOnly());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestPrintRichText::theLockStaysAsItWas_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("printed");
    QTest::newRow("locked, printed") << true << true;
    QTest::newRow("locked, cancelled") << true << false;
    QTest::newRow("being edited, printed") << false << true;
    QTest::newRow("being edited, cancelled") << false << false;
}

// A locked text stays closed to a stray key; one being edited stays open.
void TestPrintRichText::theLockStaysAsItWas() {
    QFETCH(bool, readOnly);
    QFETCH(bool, printed);
    QTemporaryDir dir;
    auto* dlg = new doubles::ScriptedDialogs;
    if (printed)
        dlg->printToFile = dir.filePath(QStringLiteral("out.pdf"));
    setDialogs(std::unique_ptr<Dialogs>(dlg));
    QTextEdit box(QStringLiteral("秦汉一统"));
    box.setReadOnly(readOnly);
    box.selectAll();
    PrintRichText(&box);
    QCOMPARE(box.isReadOnly(), readOnly);
    QTest::keyClicks(&box, QStringLiteral("x"));
    QCOMPARE(box.toPlainText(), readOnly ? QStringLiteral("秦汉一统") : QStringLiteral("x"));
}

void TestPrintRichText::everyPrintedCharacterReadsBack_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("family");
    QTest::newRow("longest article, 宋体") << schema::kMainFile << "砚舟"
                                           << "宋体";
    QTest::newRow("longest classical text, 楷体") << schema::kClassicsFile << "古典名篇"
                                                  << "楷体_GB2312";
    QTest::newRow("longest article, 黑体") << schema::kMainFile << "砚舟"
                                           << "黑体";
}

// Search and copy in a printed PDF give back the printed characters: a CJK
// font draws radicals (⼀ ⻓) and strokes with the glyphs of the ideographs
// they look like, and the PDF must still name the ideograph.
void TestPrintRichText::everyPrintedCharacterReadsBack() {
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, family);
    installFontSubstitutions();
    test::TestFolder folder;
    setProgramFolder(folder.path());
    DataFailure failure;
    auto db = Database::openWithPassword(dataFile(file), databasePassword(), false, &failure);
    QVERIFY(db);
    QString stored;
    {
        Statement st(*db, QStringLiteral("select 内容 from ") + table +
                              QStringLiteral(" order by length(内容) desc limit 1"));
        QVERIFY(st.ok() && st.step());
        stored = st.value(0).toString();
    }
    db.reset();
    QVERIFY(stored.size() > 1000);

    QTemporaryDir dir;
    auto* dlg = new doubles::ScriptedDialogs;
    dlg->printToFile = dir.filePath(QStringLiteral("article.pdf"));
    setDialogs(std::unique_ptr<Dialogs>(dlg));
    QTextEdit box;
    QFont font(family);
    font.setPointSize(9);
    box.setFont(font);
    box.setPlainText(stored);
    box.setReadOnly(true);
    PrintRichText(&box);
    QString errors;
    const std::optional<QString> text = pdfText(dlg->printToFile, &errors);
    if (!text)
        QSKIP("pdftotext not installed; the PDF was written but not read back");
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QString printed = withoutBlanks(withoutPageNumbers(*text));
    const QString expected = withoutBlanks(stored);
    qsizetype at = 0;
    while (at < printed.size() && at < expected.size() && printed[at] == expected[at])
        ++at;
    QVERIFY2(printed == expected,
             qPrintable(QStringLiteral("differs at %1 of %2: printed “%3” for “%4”")
                            .arg(at)
                            .arg(expected.size())
                            .arg(printed.mid(at, 12), expected.mid(at, 12))));
    setProgramFolder({});
}

QTEST_MAIN(TestPrintRichText)
#include "tst_printrichtext.moc"
