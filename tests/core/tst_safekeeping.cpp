// The safety net under the material files: backups before the first write of
// a run, the deleted-records log, and restoring a record or a whole file.

#include "readonly.h"
#include "store/database.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/safekeeping.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace yz;
using yz::test::ReadOnly;
using yz::test::TestFolder;

namespace {

const QString kQ = schema::kQuestionsFile;
const QString kMain = schema::kMainFile;

// Every record of a table, each as its fields in order (key left out).
QList<QStringList> records(const QString& path, const QString& table) {
    DataFailure failure;
    auto db = Database::openWithPassword(path, databasePassword(), true, &failure);
    if (!db)
        return {};
    QList<QStringList> out;
    const QStringList cols = db->columns(table);
    const QString key = db->keyColumn(table);
    QStringList names;
    for (const QString& c : cols)
        if (c != key)
            names << quoteIdentifier(c);
    Statement st(*db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                          .arg(names.join(','), quoteIdentifier(table)));
    while (st.step()) {
        QStringList r;
        for (int i = 0; i < names.size(); ++i)
            r << st.value(i).toString();
        out << r;
    }
    return out;
}

QString integrity(const QString& path) {
    DataFailure failure;
    auto db = Database::openWithPassword(path, databasePassword(), true, &failure);
    if (!db)
        return failure.text;
    Statement st(*db, QStringLiteral("PRAGMA integrity_check"));
    return st.step() ? st.value(0).toString() : st.error();
}

// One run of the program that edits the first question: a new run, a
// connection, a changed field, the connection closed.
void editingRun(const QString& file, const QString& text) {
    safekeeping::startNewRun();
    DataConnection c;
    c.setDatabaseName(file);
    c.setRecordSource(QStringLiteral("选择题"));
    QVERIFY(c.refresh());
    c.setValue(QStringLiteral("内容"), text);
    c.close();
}

} // namespace

class TestSafekeeping : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    QStringList reports;

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        safekeeping::startNewRun();
        reports.clear();
        safekeeping::setFailureReporter([this](const QString& t) { reports << t; });
    }
    void cleanup() {
        safekeeping::setFailureReporter({});
        folder.reset();
    }

    void deleteLogsTheRecordAndRestoreBringsItBack_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::newRow("question with 序号") << kQ << "选择题";
        QTest::newRow("article with 序号") << kMain << "砚舟";
        QTest::newRow("term with hidden key") << kMain << "名词";
    }
    void deleteLogsTheRecordAndRestoreBringsItBack() {
        QFETCH(QString, file);
        QFETCH(QString, table);
        const QString path = dataFile(file);
        // A value with a tab, line breaks and a backslash: the log must keep it.
        DataConnection c;
        c.setDatabaseName(path);
        c.setRecordSource(table);
        QVERIFY(c.refresh());
        c.moveLast();
        c.setValue(QStringLiteral("内容"), QStringLiteral("第一行\t制表\n第二行\\反斜杠\r\n末行"));
        QVERIFY(c.updateRecord());
        const QStringList fields = c.fieldNames();
        QVariantHash before;
        for (const QString& f : fields)
            before.insert(f, c.value(f));
        const Bookmark key = *c.bookmark();
        const int count = c.recordCount();
        QVERIFY(c.deleteRecord());
        QCOMPARE(records(path, table).size(), count - 1);

        const QString log = safekeeping::deletedLogPath(path);
        QCOMPARE(QFileInfo(log).absolutePath(), QFileInfo(path).absolutePath());
        QString error;
        const auto deleted = safekeeping::readDeletedLog(log, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(int(deleted.size()), 1);
        const auto& d = deleted.front();
        QCOMPARE(d.file, file);
        QCOMPARE(d.table, table);
        QVERIFY(!d.restored);
        for (const QString& f : fields)
            QCOMPARE(d.value(f).toString(), before.value(f).toString());
        // One line per record, readable as text.
        QFile raw(log);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll().count('\n'), 1);

        const qint64 newKey = safekeeping::restoreRecord(log, d, &error);
        QVERIFY2(newKey > 0, qPrintable(error));
        QVERIFY(newKey != key); // no key is handed out twice
        QVERIFY(c.refresh());
        QCOMPARE(c.recordCount(), count);
        QVERIFY(c.setBookmark(newKey));
        for (const QString& f : fields)
            if (f != QStringLiteral("序号"))
                QCOMPARE(c.value(f).toString(), before.value(f).toString());
        // The log now says it was restored.
        QVERIFY(safekeeping::readDeletedLog(log).front().restored);
    }

    void elevenRunsKeepTenBackupsThatOpenAndRestore() {
        const QString path = dataFile(kQ);
        const QString backups = safekeeping::backupFolder(path);
        QCOMPARE(QFileInfo(backups).absolutePath(), QFileInfo(path).absolutePath());
        for (int run = 1; run <= 11; ++run) {
            editingRun(path, QStringLiteral("第 %1 次修改").arg(run));
            // Further writes in the same run take no further backup.
            DataConnection again;
            again.setDatabaseName(path);
            again.setRecordSource(QStringLiteral("选择题"));
            QVERIFY(again.refresh());
            again.setValue(QStringLiteral("答案"), QStringLiteral("B"));
            again.close();
            QCOMPARE(int(safekeeping::listBackups(backups).size()), std::min(run, 10));
        }
        QVERIFY(reports.isEmpty());
        const auto kept = safekeeping::listBackups(backups);
        QCOMPARE(int(kept.size()), 10);
        // The newest backup was taken before the eleventh run's edit.
        const QString newest = kept.front().path;
        QCOMPARE(integrity(newest), QStringLiteral("ok"));
        const auto inBackup = records(newest, QStringLiteral("选择题"));
        QCOMPARE(inBackup.front().first(), QStringLiteral("第 10 次修改"));
        QCOMPARE(records(path, QStringLiteral("选择题")).front().first(),
                 QStringLiteral("第 11 次修改"));
        // The first run's backup (the delivered text) is gone; the oldest kept
        // one was taken before the second run's edit.
        QCOMPARE(records(kept.back().path, QStringLiteral("选择题")).front().first(),
                 QStringLiteral("第 1 次修改"));

        QString error;
        QVERIFY2(safekeeping::restoreFile(path, newest, &error), qPrintable(error));
        QCOMPARE(records(path, QStringLiteral("选择题")), inBackup);
        QCOMPARE(integrity(path), QStringLiteral("ok"));
        // The file as it was before the restore was backed up first.
        const auto after = safekeeping::listBackups(backups);
        QCOMPARE(records(after.front().path, QStringLiteral("选择题")).front().first(),
                 QStringLiteral("第 11 次修改"));
        // A window opened afterwards reads the restored records.
        DataConnection c;
        c.setDatabaseName(path);
        c.setRecordSource(QStringLiteral("选择题"));
        QVERIFY(c.refresh());
        QCOMPARE(c.value(QStringLiteral("内容")).toString(), QStringLiteral("第 10 次修改"));
    }

    void restoreFileRefusedWhileAWindowHasItOpen() {
        const QString path = dataFile(kQ);
        editingRun(path, QStringLiteral("改过"));
        const auto kept = safekeeping::listBackups(safekeeping::backupFolder(path));
        QCOMPARE(int(kept.size()), 1);
        const auto before = records(path, QStringLiteral("选择题"));
        DataConnection open;
        open.setDatabaseName(path);
        open.setRecordSource(QStringLiteral("材料题"));
        QVERIFY(open.refresh());
        QVERIFY(safekeeping::fileInUse(path));
        QVERIFY(!safekeeping::fileInUse(dataFile(kMain)));
        QString error;
        QVERIFY(!safekeeping::restoreFile(path, kept.front().path, &error));
        QVERIFY2(error.contains(kQ), qPrintable(error));
        QCOMPARE(records(path, QStringLiteral("选择题")), before);
        open.close();
        QVERIFY(!safekeeping::fileInUse(path));
        QVERIFY2(safekeeping::restoreFile(path, kept.front().path, &error), qPrintable(error));
        QVERIFY(records(path, QStringLiteral("选择题")) != before);
    }

    void restoreFileReplacesADamagedFile() {
        const QString path = dataFile(kQ);
        editingRun(path, QStringLiteral("改过"));
        const QString backup =
            safekeeping::listBackups(safekeeping::backupFolder(path)).front().path;
        const auto good = records(backup, QStringLiteral("选择题"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2 + 100)); // cut short, no whole page
        }
        QString error;
        QVERIFY2(safekeeping::restoreFile(path, backup, &error), qPrintable(error));
        QCOMPARE(records(path, QStringLiteral("选择题")), good);
    }

    void backupFailureIsReportedOnceAndWritesGoOn() {
        const QString path = dataFile(kQ);
        const QString backups = safekeeping::backupFolder(path);
        QVERIFY(QDir().mkpath(backups));
        ReadOnly locked(backups);
        if (!locked.active())
            QSKIP("cannot make the folder read-only here");
        DataConnection c;
        c.setDatabaseName(path);
        c.setRecordSource(QStringLiteral("选择题"));
        QVERIFY(c.refresh());
        c.setValue(QStringLiteral("内容"), QStringLiteral("照常保存"));
        QVERIFY(c.updateRecord());
        DataConnection m;
        m.setDatabaseName(dataFile(kMain));
        m.setRecordSource(QStringLiteral("名词"));
        QVERIFY(m.refresh());
        m.setValue(QStringLiteral("内容"), QStringLiteral("也照常保存"));
        QVERIFY(m.updateRecord());
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.front().contains(QDir::toNativeSeparators(backups)),
                 qPrintable(reports.front()));
        QVERIFY2(reports.front().contains(QStringLiteral("只读")), qPrintable(reports.front()));
        c.close();
        m.close();
        QCOMPARE(records(path, QStringLiteral("选择题")).front().first(),
                 QStringLiteral("照常保存"));
    }

    void deleteRefusedWhenTheLogCannotBeWritten() {
        const QString path = dataFile(kMain);
        const QString log = safekeeping::deletedLogPath(path);
        QVERIFY(QFile(log).open(QIODevice::WriteOnly));
        ReadOnly locked(log);
        if (!locked.active())
            QSKIP("cannot make the log read-only here");
        DataConnection c;
        c.setDatabaseName(path);
        c.setRecordSource(QStringLiteral("名词"));
        QVERIFY(c.refresh());
        const int count = c.recordCount();
        QVERIFY(!c.deleteRecord());
        QCOMPARE(c.lastFailure().code, DataError::WriteFailed);
        QVERIFY(c.lastFailure().text.contains(QDir::toNativeSeparators(log)));
        QCOMPARE(records(path, QStringLiteral("名词")).size(), count);
        QVERIFY(c.hasCurrent());
    }

    // The log reaches the disk before the record leaves the file: a program
    // killed right after a delete leaves the record in the log.
    void logSurvivesAKillRightAfterTheDelete() {
        const QString path = dataFile(kMain);
        const auto before = records(path, QStringLiteral("名言佳句"));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--delete-and-die"), folder->path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(records(path, QStringLiteral("名言佳句")).size(), before.size() - 1);
        const auto deleted = safekeeping::readDeletedLog(safekeeping::deletedLogPath(path));
        QCOMPARE(int(deleted.size()), 1);
        QCOMPARE(QStringList({deleted.front().value(QStringLiteral("类别")).toString(),
                              deleted.front().value(QStringLiteral("内容")).toString()}),
                 before.front());
    }

    void retentionKeepsTenAndOnePerDay_data() {
        QTest::addColumn<QList<int>>("ageInHours"); // of each backup
        QTest::addColumn<QList<int>>("removed");    // indexes, newest first
        QTest::newRow("nine") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << QList<int>{};
        QTest::newRow("eleven on one day")
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QList<int>{10};
        // Ten today, then one each of the six days before, two of them twice,
        // then one of a week ago.
        QTest::newRow("days") << QList<int>{0,  0,  0,  0,  0,  0,  0,   0,   0,  0,
                                            24, 25, 48, 72, 96, 97, 120, 144, 168}
                              << QList<int>{11, 15, 18};
    }
    void retentionKeepsTenAndOnePerDay() {
        QFETCH(QList<int>, ageInHours);
        QFETCH(QList<int>, removed);
        const QDateTime now(QDate(2026, 12, 13), QTime(23, 0));
        std::vector<safekeeping::Backup> all;
        for (int i = 0; i < ageInHours.size(); ++i)
            all.push_back({QStringLiteral("/b/%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("yzdata.db"), now.addSecs(-3600LL * ageInHours[i] - i)});
        QStringList expected;
        for (int i : removed)
            expected << all[size_t(i)].path;
        QStringList got = safekeeping::backupsToRemove(all, now);
        got.sort();
        QCOMPARE(got, expected);
    }

    void escapingRoundTrips_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("秦汉之际");
        QTest::newRow("controls") << QStringLiteral("a\tb\nc\r\nd");
        QTest::newRow("backslashes") << QStringLiteral("\\n is not a break \\\\ \\");
        QTest::newRow("equals") << QStringLiteral("x=1=2");
    }
    void escapingRoundTrips() {
        QFETCH(QString, value);
        const QString escaped = safekeeping::escapeValue(value);
        QVERIFY(!escaped.contains('\t') && !escaped.contains('\n') && !escaped.contains('\r'));
        QCOMPARE(safekeeping::unescapeValue(escaped), value);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The child of the kill test: deletes the first quotation and is killed at once.
    if (argc == 3 && QByteArray(argv[1]) == "--delete-and-die") {
        setProgramFolder(QString::fromLocal8Bit(argv[2]));
        DataConnection c;
        c.setDatabaseName(dataFile(schema::kMainFile));
        c.setRecordSource(QStringLiteral("名言佳句"));
        if (!c.refresh() || !c.deleteRecord())
            return 2;
        std::raise(SIGKILL);
        return 3;
    }
    TestSafekeeping t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_safekeeping.moc"
