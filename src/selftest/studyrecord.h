#pragma once
// The student's record of the self-test: every multiple-choice answer given in
// a timed test and every finished test, kept in a file of the student's own
// (yzrecord.db in the data folder), never in the delivered material.
//
// A question is known by its 序号 (the file never hands a number out twice, so
// edits of other records leave it alone) together with a fingerprint of its
// text and answer: a question changed since it was answered has another
// fingerprint, and its earlier answers no longer speak for it.
//
// Every write is one transaction: a test's row is written when it starts and
// each answer as it is given, so ending the program in any way loses at most
// the answer being given.

#include "selftest/questionquery.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace yz::selftest {

inline const QString kRecordFile = QStringLiteral("yzrecord.db");
// The companion table of 选择题 in the question file: 序号 of the question it
// explains and the text, which begins "选X。" with X the right letter.
using schema::kExplanationTable;
// The order choice that draws the 错题本.
inline const QString kWrongBookOrder = QStringLiteral("错题本");
inline const QString kDrillOrder = QStringLiteral("错题重练");

// The question text and answer as one fingerprint (hex).
QString questionFingerprint(const QString& content, const QString& answer);

// The 错题本 rule over a question's answers, oldest first (true = right): the
// question is in the book when it was answered wrong and has not since been
// answered right twice in a row.
bool inWrongBook(const std::vector<bool>& answersInOrder);

// One multiple-choice question as the question file holds it now.
struct ChoiceQuestion {
    qint64 number = 0; // 序号
    QString content;
    QString answer;
    QString difficulty;
    QString textbook;
    QString fingerprint;
};

// The multiple-choice questions of the question file, by 序号; empty when the
// file cannot be read.
QHash<qint64, ChoiceQuestion> readChoiceQuestions(const QString& questionFile);
// The explanation of a question, empty when there is none or the file has no
// explanation table (older files).
QString readExplanation(const QString& questionFile, qint64 number);
bool hasExplanationTable(const QString& questionFile);
// Stores the explanation (an empty text removes it). False when the file has
// no explanation table or refuses the write.
bool writeExplanation(const QString& questionFile, qint64 number, const QString& text);

struct TestSettings {
    QDateTime start;
    double limitSeconds = 0;
    QString textbook;   // "全部教科书" or a text book
    QString difficulty; // "一般", "中等", "较难"
    QString order;      // "顺序出题", "随机抽题", "错题本", "错题重练"
};

struct AnswerEntry {
    qint64 question = 0; // 序号
    QString fingerprint;
    QString textbook;
    QString difficulty;
    QString chosen;      // "A".."D"
    QString rightAnswer; // the stored answer at the time
    bool right = false;
    double seconds = 0;
    QDateTime at;
};

struct TestEntry {
    qint64 id = 0;
    TestSettings settings;
    int answered = 0;
    int right = 0;
    int score = 0;
    int band = 0;    // 1..4; 0 while unfinished or without a verdict
    QString verdict; // the verdict's message without its leading line break
    // Points per minute of the time limit.
    double perMinute() const {
        return settings.limitSeconds > 0 ? score * 60.0 / settings.limitSeconds : 0;
    }
};

struct TextbookSummary {
    QString textbook;
    int answers = 0;
    int right = 0;
    struct Missed {
        qint64 question;
        int times;
    };
    std::vector<Missed> mostMissed; // at most five, most often first
};

class StudyRecord {
public:
    // Opens the record file at path, creating it when it is missing. A file
    // that is damaged (or is no record file) is renamed aside and a new one
    // started; setAsideTo() then names where it went.
    explicit StudyRecord(const QString& path);
    ~StudyRecord();
    StudyRecord(const StudyRecord&) = delete;
    StudyRecord& operator=(const StudyRecord&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }
    // Where a damaged file was put aside, empty when none was.
    QString setAsideTo() const { return setAsideTo_; }
    // Why the file cannot be used, empty when it is open.
    QString failure() const { return failure_; }

    // A test has started: its row, unfinished. 0 when it cannot be written.
    qint64 beginTest(const TestSettings& settings);
    // One answer of a running test and the test's counts, in one transaction.
    bool recordAnswer(qint64 test, const AnswerEntry& answer);
    // The test's end: its score and verdict.
    bool finishTest(qint64 test, int score, int band, const QString& verdict);

    std::optional<TestEntry> test(qint64 id) const;
    // Finished tests, oldest first.
    std::vector<TestEntry> finishedTests() const;
    std::vector<AnswerEntry> answersOf(qint64 test) const;

    // The questions the record puts in the 错题本: 序号 and the fingerprint
    // their answers were given under.
    std::vector<std::pair<qint64, QString>> wrongBookCandidates() const;
    // The 错题本 against the questions as they are now: a question deleted or
    // changed since leaves it. Sorted by 序号. Empty textbook / difficulty: any.
    std::vector<qint64> wrongBook(const QHash<qint64, ChoiceQuestion>& questions,
                                  const QString& textbook = {},
                                  const QString& difficulty = {}) const;

    // Per text book (as the question was filed when answered): answers, right
    // answers and the five questions answered wrong most often.
    std::vector<TextbookSummary> textbookSummaries() const;

    // Runs the engine's integrity check; true when it finds nothing wrong.
    bool integrityOk() const;

private:
    bool openFile(bool create);
    static bool createTables(const std::shared_ptr<Database>& db);
    bool looksLikeRecord();
    void setAside();

    QString path_;
    QString setAsideTo_;
    QString failure_;
    std::shared_ptr<Database> db_;
};

// The text book and difficulty captions of a selection.
QString textbookCaption(int category);
QString difficultyCaption(int difficulty);
QString orderCaption(int order);

} // namespace yz::selftest
