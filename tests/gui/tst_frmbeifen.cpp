// The backups and import/export window frmbeifen and its entry in the
// add-content chooser: what it lists, each restore asked first and reported
// after, a file restore refused while a window has the file open, and an
// import shown, confirmed and written.

#include "editors/frmbeifen.h"
#include "editors/frmuseradd.h"

#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/filedialogs.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/safekeeping.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace yz;
using namespace yz::test;
using yz::editors::frmbeifen;

namespace {

int count(const QString& file, const QString& table) {
    DataConnection c;
    c.setDatabaseName(dataFile(file));
    c.setRecordSource(table);
    c.refresh();
    return c.recordCount();
}

// Deletes the first record of a table as an editor would; its title.
QString deleteFirst(const QString& file, const QString& table, const QString& titleField) {
    DataConnection c;
    c.setDatabaseName(dataFile(file));
    c.setRecordSource(table);
    c.refresh();
    const QString title = c.value(titleField).toString();
    c.deleteRecord();
    return title;
}

} // namespace

class TestFrmbeifen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* boxes = nullptr;
    doubles::ScriptedFileDialogs* files = nullptr;
    QPointer<frmbeifen> w;
    QTemporaryDir out;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    void open() {
        w = qobject_cast<frmbeifen*>(ui::showWindow("frmbeifen"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    void initTestCase() {
        installFontSubstitutions();
        ui::registerWindow("frmbeifen", [] { return new frmbeifen; });
        ui::registerWindow("frmuseradd", [] { return new editors::frmuseradd; });
    }
    void init() {
        folder = std::make_unique<TestFolder>();
        safekeeping::startNewRun();
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        boxes = d.get();
        setDialogs(std::move(d));
        auto f = std::make_unique<doubles::ScriptedFileDialogs>();
        files = f.get();
        setFileDialogs(std::move(f));
    }
    void cleanup() {
        for (const char* n : {"frmbeifen", "frmuseradd"})
            if (QWidget* o = ui::openWindow(n))
                o->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFileDialogs(nullptr);
        folder.reset();
    }

    void theChooserEntryOpensTheWindow() {
        auto* chooser = ui::showWindow("frmuseradd");
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        auto* entry = control<QLabel>(chooser, "Label1(4)");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QString("备份导入导出"));
        QCOMPARE(visibleAt(chooser, entry), entry);
        // The four editor entries keep their places below it.
        for (int i = 0; i < 4; ++i) {
            auto* e = control<QLabel>(chooser, QStringLiteral("Label1(%1)").arg(i));
            QCOMPARE(e->y(), ui::px(std::array{1485, 1740, 1995, 2235}[size_t(i)]));
            QVERIFY(!e->geometry().intersects(entry->geometry()));
            QCOMPARE(visibleAt(chooser, e), e);
        }
        QVERIFY(entry->fontMetrics().horizontalAdvance(entry->text()) <= entry->width());
        mouseOver(entry);
        QCOMPARE(control<QLabel>(chooser, "Label3")->text(), editors::safetyEntry().hint);
        saveShot(chooser, "frmuseradd-with-backups-entry");
        click(entry);
        QTRY_VERIFY(ui::openWindow("frmbeifen"));
        QTRY_VERIFY(!ui::openWindow("frmuseradd"));
        QVERIFY(boxes->boxes.isEmpty()); // no add-format reminder for this entry
    }

    void restoreADeletedRecordAskedAndReported() {
        const QString title = deleteFirst(schema::kMainFile, "名词", "标题");
        const int before = count(schema::kMainFile, "名词");
        open();
        auto* list = get<QTreeWidget>("List1");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("名词"));
        QCOMPARE(list->topLevelItem(0)->text(1), title);
        QVERIFY(!list->topLevelItem(0)->text(2).isEmpty());

        boxes->answers = {MsgResult::No};
        click(get("cmdRestore"));
        QCOMPARE(boxes->boxes.size(), 1);
        QVERIFY(boxes->boxes[0].text.contains(title));
        QCOMPARE(boxes->boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(count(schema::kMainFile, "名词"), before);

        boxes->answers = {MsgResult::Yes, MsgResult::Ok};
        click(get("cmdRestore"));
        QCOMPARE(boxes->boxes.size(), 3);
        QVERIFY(boxes->boxes[2].text.contains(QString("已恢复")));
        QCOMPARE(count(schema::kMainFile, "名词"), before + 1);
        QCOMPARE(get<QTreeWidget>("List1")->topLevelItem(0)->text(3), QString("已恢复"));
        saveShot(w, "frmbeifen-deleted");
    }

    void restoreAFileRefusedWhileAWindowHasItOpen() {
        deleteFirst(schema::kQuestionsFile, "问答题", "内容"); // takes the run's backup
        const int after = count(schema::kQuestionsFile, "问答题");
        open();
        get<QTabWidget>("SSTab1")->setCurrentIndex(1);
        auto* list = get<QTreeWidget>("List2");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), schema::kQuestionsFile);
        saveShot(w, "frmbeifen-backups");

        DataConnection held;
        held.setDatabaseName(dataFile(schema::kQuestionsFile));
        held.setRecordSource("选择题");
        QVERIFY(held.refresh());
        click(get("cmdRestoreFile"));
        QCOMPARE(boxes->boxes.size(), 1); // no question, only why not
        QVERIFY(boxes->boxes[0].text.contains(schema::kQuestionsFile));
        QCOMPARE(boxes->boxes[0].buttons, MsgButtons::Ok);
        held.close();

        boxes->answers = {MsgResult::Yes, MsgResult::Ok};
        click(get("cmdRestoreFile"));
        QCOMPARE(boxes->boxes.size(), 3);
        QCOMPARE(boxes->boxes[1].buttons, MsgButtons::YesNo);
        QVERIFY(boxes->boxes[2].text.contains(QString("已恢复")));
        QCOMPARE(count(schema::kQuestionsFile, "问答题"), after + 1);
        // The file as it was before is among the backups now.
        QCOMPARE(get<QTreeWidget>("List2")->topLevelItemCount(), 2);
    }

    void exportThenImportConfirmed() {
        open();
        auto* combo = get<QComboBox>("Combo1");
        const int row = combo->findText(schema::kMainFile + QString("：学法考经"));
        QVERIFY(row >= 0);
        combo->setCurrentIndex(row);
        const QString target = out.filePath("学法考经.txt");
        files->save = target;
        click(get("cmdExport"));
        QCOMPARE(files->lastSuggested, QString("学法考经.txt"));
        QVERIFY(QFileInfo::exists(target));
        const int before = count(schema::kMainFile, "学法考经");

        // Into the same table: every record is already there, nothing to confirm.
        files->open = target;
        click(get("cmdImport"));
        QCOMPARE(boxes->boxes.last().buttons, MsgButtons::Ok);
        QVERIFY(boxes->boxes.last().text.contains(QString("跳过 %1 条").arg(before)));

        // After the table was emptied: asked, No changes nothing, Yes adds all.
        {
            DataConnection c;
            c.setDatabaseName(dataFile(schema::kMainFile));
            c.setRecordSource("学法考经");
            QVERIFY(c.refresh());
            while (c.hasCurrent() && c.deleteRecord())
                c.moveNext();
        }
        QCOMPARE(count(schema::kMainFile, "学法考经"), 0);
        boxes->answers = {MsgResult::No};
        click(get("cmdImport"));
        QVERIFY(boxes->boxes.last().text.contains(QString("将添加 %1 条记录").arg(before)));
        QCOMPARE(count(schema::kMainFile, "学法考经"), 0);
        boxes->answers = {MsgResult::Yes, MsgResult::Ok};
        click(get("cmdImport"));
        QCOMPARE(count(schema::kMainFile, "学法考经"), before);
        QVERIFY(boxes->boxes.last().text.contains(QString("已导入 %1 条记录").arg(before)));
        QVERIFY(get<QPlainTextEdit>("Text1")->toPlainText().contains(QString("已导入")));
        saveShot(w, "frmbeifen-import");
    }

    void badImportNamesFileAndLine() {
        const QString bad = out.filePath("选择题.txt");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("====\n\xC4\xEA\xB6\xC8\n"); // GBK text
        f.close();
        const int before = count(schema::kQuestionsFile, "选择题");
        open();
        files->open = bad;
        click(get("cmdImport"));
        QCOMPARE(boxes->boxes.size(), 1);
        QVERIFY(boxes->boxes[0].text.contains(QDir::toNativeSeparators(bad)));
        QVERIFY(boxes->boxes[0].text.contains(QString("第 2 行")));
        QCOMPARE(count(schema::kQuestionsFile, "选择题"), before);
    }

    void backupFailuresAreShownOnce() {
        editors::installBackupFailureReports();
        const QString backups = safekeeping::backupFolder(dataFile(schema::kMainFile));
        QFile blocker(backups); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        deleteFirst(schema::kMainFile, "名词", "标题");
        deleteFirst(schema::kQuestionsFile, "问答题", "内容");
        QTRY_COMPARE(boxes->boxes.size(), 1);
        QVERIFY(boxes->boxes[0].text.contains(QDir::toNativeSeparators(backups)));
        QTest::qWait(50);
        QCOMPARE(boxes->boxes.size(), 1);
        safekeeping::setFailureReporter({});
    }
};

QTEST_MAIN(TestFrmbeifen)
#include "tst_frmbeifen.moc"
