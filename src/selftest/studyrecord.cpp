#include "studyrecord.h"

#include "store/paths.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace yz::selftest {
namespace {

constexpr int kRecordVersion = 1;
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString timeText(const QDateTime& t) {
    return t.toString(kTimeFormat);
}
// ISO text without a zone: read as local time, and much faster than a
// format string over 10,000 rows.
QDateTime timeOf(const QVariant& v) {
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

// One write as a transaction: begun immediately, so that a second program
// writing the same file waits instead of failing halfway.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) {
        ok_ = db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Transaction() {
        if (ok_ && !done_)
            db_.exec(QStringLiteral("ROLLBACK"));
    }
    bool ok() const { return ok_; }
    bool commit() {
        done_ = db_.exec(QStringLiteral("COMMIT"));
        return done_;
    }

private:
    Database& db_;
    bool ok_ = false;
    bool done_ = false;
};

// Each answer is a commit: with a write-ahead log a commit is an append that a
// killed program cannot undo, without waiting for the disk each time (the
// log reaches the file at checkpoints). Only a power cut may lose the last
// answers, never the file.
bool useWriteAheadLog(Database& db) {
    return db.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
           db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

// Handles of record files that passed the damage check. The check reads
// every page of the file (about a second for 10,000 tests); while the program
// holds the handle open, every write to the file is one of its own
// transactions, so a second window on the same record does not check again.
std::vector<std::weak_ptr<Database>>& checkedHandles() {
    static std::vector<std::weak_ptr<Database>> handles;
    return handles;
}
bool wasChecked(const std::shared_ptr<Database>& db) {
    auto& handles = checkedHandles();
    std::erase_if(handles, [](const std::weak_ptr<Database>& h) { return h.expired(); });
    return std::any_of(handles.begin(), handles.end(),
                       [&](const std::weak_ptr<Database>& h) { return h.lock() == db; });
}
void markChecked(const std::shared_ptr<Database>& db) {
    if (!wasChecked(db))
        checkedHandles().push_back(db);
}

std::shared_ptr<Database> openQuestions(const QString& questionFile) {
    DataFailure failure;
    return Database::open(questionFile, &failure);
}

} // namespace

QString questionFingerprint(const QString& content, const QString& answer) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(content.toUtf8());
    h.addData(QByteArrayView("\0", 1));
    h.addData(answer.toUtf8());
    return QString::fromLatin1(h.result().toHex().left(32));
}

bool inWrongBook(const std::vector<bool>& answersInOrder) {
    const auto lastWrong = std::find(answersInOrder.rbegin(), answersInOrder.rend(), false);
    if (lastWrong == answersInOrder.rend())
        return false;
    // Everything after the last wrong answer is right.
    return std::distance(answersInOrder.rbegin(), lastWrong) < 2;
}

QHash<qint64, ChoiceQuestion> readChoiceQuestions(const QString& questionFile) {
    QHash<qint64, ChoiceQuestion> out;
    auto db = openQuestions(questionFile);
    if (!db)
        return out;
    Statement st(*db, QStringLiteral("SELECT 序号, 内容, 答案, 难度, 属性 FROM 选择题"));
    while (st.step()) {
        ChoiceQuestion q;
        q.number = st.int64(0);
        q.content = st.value(1).toString();
        q.answer = st.value(2).toString();
        q.difficulty = st.value(3).toString();
        q.textbook = st.value(4).toString();
        q.fingerprint = questionFingerprint(q.content, q.answer);
        out.insert(q.number, q);
    }
    return out;
}

bool hasExplanationTable(const QString& questionFile) {
    auto db = openQuestions(questionFile);
    return db && db->hasTable(kExplanationTable);
}

QString readExplanation(const QString& questionFile, qint64 number) {
    auto db = openQuestions(questionFile);
    if (!db || !db->hasTable(kExplanationTable))
        return {};
    Statement st(*db, QStringLiteral("SELECT 解析 FROM 选择题解析 WHERE 序号 = ?"));
    st.bindInt(1, number);
    return st.step() ? st.value(0).toString().trimmed() : QString();
}

bool writeExplanation(const QString& questionFile, qint64 number, const QString& text) {
    auto db = openQuestions(questionFile);
    if (!db || !db->hasTable(kExplanationTable))
        return false;
    const QString trimmed = text.trimmed();
    Statement st(*db, trimmed.isEmpty()
                          ? QStringLiteral("DELETE FROM 选择题解析 WHERE 序号 = ?")
                          : QStringLiteral("INSERT OR REPLACE INTO 选择题解析 (序号, 解析) "
                                           "VALUES (?, ?)"));
    st.bindInt(1, number);
    if (!trimmed.isEmpty())
        st.bind(2, trimmed);
    st.step();
    return !st.failed();
}

QString textbookCaption(int category) {
    if (category >= 1 && category <= 3)
        return schema::questionTextbooks().at(category - 1);
    return QStringLiteral("全部教科书");
}

QString difficultyCaption(int difficulty) {
    return schema::difficulties().value(difficulty, schema::difficulties().first());
}

QString orderCaption(int order) {
    switch (order) {
    case 1:
        return QStringLiteral("随机抽题");
    case 2:
        return kWrongBookOrder;
    default:
        return QStringLiteral("顺序出题");
    }
}

// ---- The record file ----------------------------------------------------------

StudyRecord::StudyRecord(const QString& path) : path_(path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo(path).isFile()) {
        openFile(true);
        return;
    }
    // Nothing is written to a file before it is known for a record file.
    if (openFile(false) && looksLikeRecord()) {
        useWriteAheadLog(*db_);
        return;
    }
    if (!setAsideTo_.isEmpty() || !failure_.isEmpty())
        return;
    // Opened but no record file of ours: damaged in a way the first read did
    // not show.
    db_.reset();
    setAside();
    if (!setAsideTo_.isEmpty())
        openFile(true);
}

StudyRecord::~StudyRecord() = default;

// create: a missing file is made with its tables. An existing file that the
// engine calls damaged or not a database of ours is put aside and a new one
// made in its place.
bool StudyRecord::openFile(bool create) {
    DataFailure failure;
    if (create) {
        const QString password = databasePassword();
        if (password.isEmpty()) {
            failure_ = QStringLiteral("找不到数据库密码，成绩记录无法保存。");
            return false;
        }
        // The handle that made the file stays in use: opening it again would
        // pay the key derivation a second time.
        db_ = Database::openWithPassword(path_, password, true, &failure);
        if (!db_ || !createTables(db_) || !useWriteAheadLog(*db_)) {
            db_.reset();
            failure_ = failure.text.isEmpty()
                           ? QStringLiteral("无法新建成绩记录文件：%1").arg(path_)
                           : failure.text;
            return false;
        }
        return true;
    }
    db_ = Database::open(path_, &failure);
    if (db_)
        return true;
    if (!create &&
        (failure.code == DataError::Damaged || failure.code == DataError::NotADatabase)) {
        setAside();
        if (!setAsideTo_.isEmpty())
            return openFile(true);
    }
    failure_ = failure.text;
    return false;
}

bool StudyRecord::createTables(const std::shared_ptr<Database>& db) {
    Transaction t(*db);
    const bool ok =
        t.ok() &&
        db->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS 测试 ("
            "编号 INTEGER PRIMARY KEY AUTOINCREMENT, 开始 TEXT NOT NULL, 限时 REAL NOT NULL, "
            "教材 TEXT NOT NULL, 难度 TEXT NOT NULL, 出题 TEXT NOT NULL, "
            "作答 INTEGER NOT NULL DEFAULT 0, 答对 INTEGER NOT NULL DEFAULT 0, "
            "得分 INTEGER NOT NULL DEFAULT 0, 等级 INTEGER NOT NULL DEFAULT 0, 评语 TEXT, "
            "结束 TEXT)")) &&
        db->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS 作答 ("
            "编号 INTEGER PRIMARY KEY AUTOINCREMENT, 测试 INTEGER NOT NULL REFERENCES 测试(编号), "
            "序号 INTEGER NOT NULL, 指纹 TEXT NOT NULL, 属性 TEXT, 难度 TEXT, "
            "选择 TEXT NOT NULL, 答案 TEXT, 正确 INTEGER NOT NULL, 用时 REAL NOT NULL, "
            "时间 TEXT NOT NULL)")) &&
        db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS 作答_题 ON 作答(序号, 指纹, 编号)")) &&
        db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS 作答_测试 ON 作答(测试)")) &&
        db->exec(
            QStringLiteral("CREATE INDEX IF NOT EXISTS 作答_教材 ON 作答(属性, 正确, 序号)")) &&
        db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kRecordVersion));
    return ok && t.commit();
}

bool StudyRecord::looksLikeRecord() {
    if (!db_)
        return false;
    if (!wasChecked(db_)) {
        Statement check(*db_, QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.value(0).toString() != QLatin1String("ok"))
            return false;
    }
    if (!db_->hasTable(QStringLiteral("测试")) || !db_->hasTable(QStringLiteral("作答")))
        return false;
    markChecked(db_);
    return true;
}

// The damaged file keeps its content under a name of its own beside the new
// one, with a journal left beside it, so nothing the student had is lost.
void StudyRecord::setAside() {
    const QFileInfo fi(path_);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int n = 0;; ++n) {
        target = fi.dir().filePath(fi.completeBaseName() + QStringLiteral("-损坏-") + stamp +
                                   (n ? QStringLiteral("-%1").arg(n) : QString()) +
                                   QStringLiteral(".") + fi.suffix());
        if (!QFileInfo::exists(target))
            break;
    }
    if (!QFile::rename(path_, target)) {
        failure_ = QStringLiteral("成绩记录文件已损坏，且无法改名另存：%1").arg(path_);
        return;
    }
    for (const QString& beside : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (QFileInfo::exists(path_ + beside))
            QFile::rename(path_ + beside, target + beside);
    QFile::remove(path_ + QStringLiteral("-shm"));
    setAsideTo_ = target;
}

qint64 StudyRecord::beginTest(const TestSettings& s) {
    if (!db_)
        return 0;
    Transaction t(*db_);
    Statement st(*db_, QStringLiteral("INSERT INTO 测试 (开始, 限时, 教材, 难度, 出题) "
                                      "VALUES (?, ?, ?, ?, ?)"));
    st.bind(1, timeText(s.start));
    st.bind(2, QString::number(s.limitSeconds, 'g', 17));
    st.bind(3, s.textbook);
    st.bind(4, s.difficulty);
    st.bind(5, s.order);
    st.step();
    if (!t.ok() || st.failed())
        return 0;
    const qint64 id = db_->lastInsertRowid();
    return t.commit() ? id : 0;
}

bool StudyRecord::recordAnswer(qint64 test, const AnswerEntry& a) {
    if (!db_ || test <= 0)
        return false;
    Transaction t(*db_);
    if (!t.ok())
        return false;
    Statement st(*db_, QStringLiteral("INSERT INTO 作答 (测试, 序号, 指纹, 属性, 难度, 选择, 答案, "
                                      "正确, 用时, 时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    st.bindInt(1, test);
    st.bindInt(2, a.question);
    st.bind(3, a.fingerprint);
    st.bind(4, a.textbook);
    st.bind(5, a.difficulty);
    st.bind(6, a.chosen);
    st.bind(7, a.rightAnswer);
    st.bindInt(8, a.right ? 1 : 0);
    st.bind(9, QString::number(a.seconds, 'f', 1));
    st.bind(10, timeText(a.at));
    st.step();
    if (st.failed())
        return false;
    Statement counts(*db_, QStringLiteral("UPDATE 测试 SET 作答 = 作答 + 1, 答对 = 答对 + ? "
                                          "WHERE 编号 = ?"));
    counts.bindInt(1, a.right ? 1 : 0);
    counts.bindInt(2, test);
    counts.step();
    return !counts.failed() && t.commit();
}

bool StudyRecord::finishTest(qint64 test, int score, int band, const QString& verdict) {
    if (!db_ || test <= 0)
        return false;
    Transaction t(*db_);
    Statement st(*db_, QStringLiteral("UPDATE 测试 SET 得分 = ?, 等级 = ?, 评语 = ?, 结束 = ? "
                                      "WHERE 编号 = ?"));
    st.bindInt(1, score);
    st.bindInt(2, band);
    st.bind(3, verdict);
    st.bind(4, timeText(QDateTime::currentDateTime()));
    st.bindInt(5, test);
    st.step();
    return t.ok() && !st.failed() && t.commit();
}

namespace {
const QString kTestColumns =
    QStringLiteral("编号, 开始, 限时, 教材, 难度, 出题, 作答, 答对, 得分, 等级, 评语");

// Reads tests one row at a time: every text once per distinct value (a
// record of 10,000 tests holds a handful of text books, orders and verdicts),
// and the time without a format string.
class TestReader {
public:
    TestEntry read(const Statement& st) {
        TestEntry e;
        e.id = st.int64(0);
        e.settings.start = time(st, 1);
        e.settings.limitSeconds = st.real(2);
        e.settings.textbook = text(st.utf8(3));
        e.settings.difficulty = text(st.utf8(4));
        e.settings.order = text(st.utf8(5));
        e.answered = int(st.int64(6));
        e.right = int(st.int64(7));
        e.score = int(st.int64(8));
        e.band = int(st.int64(9));
        e.verdict = text(st.utf8(10));
        return e;
    }

private:
    QString text(QByteArrayView utf8) {
        const QByteArray key = utf8.toByteArray();
        auto it = texts_.constFind(key);
        if (it == texts_.constEnd())
            it = texts_.insert(key, QString::fromUtf8(utf8));
        return *it;
    }
    // "yyyy-MM-ddTHH:mm:ss", as the record writes it; anything else as ISO text.
    static QDateTime time(const Statement& st, int col) {
        const QByteArrayView v = st.utf8(col);
        const auto digits = [&](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                if (v[i] < '0' || v[i] > '9')
                    return -1;
                n = n * 10 + (v[i] - '0');
            }
            return n;
        };
        if (v.size() == 19 && v[4] == '-' && v[7] == '-' && v[10] == 'T' && v[13] == ':' &&
            v[16] == ':') {
            const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
            const QTime t(digits(11, 2), digits(14, 2), digits(17, 2));
            if (d.isValid() && t.isValid())
                return QDateTime(d, t);
        }
        return timeOf(st.value(col));
    }
    QHash<QByteArray, QString> texts_;
};

TestEntry readTest(const Statement& st) {
    return TestReader().read(st);
}
} // namespace

std::optional<TestEntry> StudyRecord::test(qint64 id) const {
    if (!db_)
        return std::nullopt;
    Statement st(*db_, QStringLiteral("SELECT %1 FROM 测试 WHERE 编号 = ?").arg(kTestColumns));
    st.bindInt(1, id);
    if (!st.step())
        return std::nullopt;
    return readTest(st);
}

std::vector<TestEntry> StudyRecord::finishedTests() const {
    std::vector<TestEntry> out;
    if (!db_)
        return out;
    Statement st(*db_, QStringLiteral("SELECT %1 FROM 测试 WHERE 结束 IS NOT NULL "
                                      "ORDER BY 开始, 编号")
                           .arg(kTestColumns));
    TestReader reader;
    while (st.step())
        out.push_back(reader.read(st));
    return out;
}

std::vector<AnswerEntry> StudyRecord::answersOf(qint64 test) const {
    std::vector<AnswerEntry> out;
    if (!db_)
        return out;
    Statement st(*db_, QStringLiteral("SELECT 序号, 指纹, 属性, 难度, 选择, 答案, 正确, 用时, 时间 "
                                      "FROM 作答 WHERE 测试 = ? ORDER BY 编号"));
    st.bindInt(1, test);
    while (st.step()) {
        AnswerEntry a;
        a.question = st.int64(0);
        a.fingerprint = st.value(1).toString();
        a.textbook = st.value(2).toString();
        a.difficulty = st.value(3).toString();
        a.chosen = st.value(4).toString();
        a.rightAnswer = st.value(5).toString();
        a.right = st.int64(6) != 0;
        a.seconds = st.value(7).toDouble();
        a.at = timeOf(st.value(8));
        out.push_back(a);
    }
    return out;
}

// The rule of inWrongBook in the engine: after a question's last wrong answer
// (under one fingerprint) every answer was right; fewer than two of them keep
// it in the book.
std::vector<std::pair<qint64, QString>> StudyRecord::wrongBookCandidates() const {
    std::vector<std::pair<qint64, QString>> out;
    if (!db_)
        return out;
    Statement st(
        *db_, QStringLiteral("WITH 末错 AS (SELECT 序号, 指纹, max(编号) AS 编号 FROM 作答 "
                             "WHERE 正确 = 0 GROUP BY 序号, 指纹) "
                             "SELECT m.序号, m.指纹 FROM 末错 m WHERE (SELECT count(*) FROM 作答 b "
                             "WHERE b.序号 = m.序号 AND b.指纹 = m.指纹 AND b.编号 > m.编号) < 2 "
                             "ORDER BY m.序号"));
    while (st.step())
        out.emplace_back(st.int64(0), st.value(1).toString());
    return out;
}

std::vector<qint64> StudyRecord::wrongBook(const QHash<qint64, ChoiceQuestion>& questions,
                                           const QString& textbook,
                                           const QString& difficulty) const {
    std::vector<qint64> out;
    for (const auto& [number, fingerprint] : wrongBookCandidates()) {
        const auto q = questions.constFind(number);
        if (q == questions.constEnd() || q->fingerprint != fingerprint)
            continue;
        if (!textbook.isEmpty() && q->textbook != textbook)
            continue;
        if (!difficulty.isEmpty() && q->difficulty != difficulty)
            continue;
        out.push_back(number);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<TextbookSummary> StudyRecord::textbookSummaries() const {
    std::vector<TextbookSummary> out;
    if (!db_)
        return out;
    Statement st(*db_, QStringLiteral("SELECT 属性, count(*), sum(正确) FROM 作答 GROUP BY 属性"));
    while (st.step())
        out.push_back({st.value(0).toString(), int(st.int64(1)), int(st.int64(2)), {}});
    // The program's order of text books first, then any other.
    const QStringList order = schema::questionTextbooks();
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        const auto rank = [&](const QString& t) {
            const int i = order.indexOf(t);
            return i < 0 ? int(order.size()) : i;
        };
        return rank(a.textbook) < rank(b.textbook);
    });
    Statement missed(*db_, QStringLiteral("SELECT 序号, count(*) AS 次数 FROM 作答 "
                                          "WHERE 正确 = 0 AND 属性 IS ? "
                                          "GROUP BY 序号 ORDER BY 次数 DESC, 序号 LIMIT 5"));
    for (TextbookSummary& s : out) {
        missed.reset();
        missed.bind(1, s.textbook);
        while (missed.step())
            s.mostMissed.push_back({missed.int64(0), int(missed.int64(1))});
    }
    return out;
}

bool StudyRecord::integrityOk() const {
    if (!db_)
        return false;
    Statement st(*db_, QStringLiteral("PRAGMA integrity_check"));
    return st.step() && st.value(0).toString() == QLatin1String("ok");
}

} // namespace yz::selftest
