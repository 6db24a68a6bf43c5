#pragma once
// The multiple-choice answers of one test, one per question. The first answer
// to a question stands: going back and forth shows it again, never marks it
// again, so the answer count and the score count each question once.

#include <QtGlobal>

#include <map>
#include <optional>

namespace yz::selftest {

// A question of the test, as its data connection names it (the record's key,
// which stays the same when the selection is drawn again during a test).
using QuestionKey = qint64;

struct GivenAnswer {
    int option = 0; // 0..3 for A..D
    bool right = false;
    bool operator==(const GivenAnswer&) const = default;
};

class AnswerSheet {
public:
    // The answer given to the question, if any.
    std::optional<GivenAnswer> find(QuestionKey question) const;
    // Records the first answer to a question; false (and nothing changes)
    // when it has one already.
    bool record(QuestionKey question, GivenAnswer answer);
    void clear() { answers_.clear(); }
    int size() const { return int(answers_.size()); }

private:
    std::map<QuestionKey, GivenAnswer> answers_;
};

} // namespace yz::selftest
