#include "answersheet.h"

namespace yz::selftest {

std::optional<GivenAnswer> AnswerSheet::find(QuestionKey question) const {
    const auto it = answers_.find(question);
    if (it == answers_.end())
        return std::nullopt;
    return it->second;
}

bool AnswerSheet::record(QuestionKey question, GivenAnswer answer) {
    return answers_.emplace(question, answer).second;
}

} // namespace yz::selftest
