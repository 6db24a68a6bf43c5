#include "testsession.h"

#include "numbertext.h"

namespace yz::selftest {

bool TestSession::start() {
    if (state_ == State::Running)
        return false;
    frontend_.remindOfTimeLimit();
    frontend_.clearResults();
    testTime_ = frontend_.askTimeLimit().value_or(QString());
    if (!isNumeric(testTime_))
        return false;
    timeText_ = testTime_;
    frontend_.showTime(timeText_);
    state_ = State::Running;
    questionOpen_ = true;
    sheet_.clear();
    current_.reset();
    frontend_.setTimersRunning(true);
    frontend_.showStoredCounts();
    frontend_.showRunningLook(timeText_);
    return true;
}

void TestSession::tick() {
    if (state_ != State::Running)
        return;
    const CountdownTick t = countdownTick(timeText_);
    timeText_ = t.text;
    frontend_.showTime(timeText_);
    if (t.timeUp)
        timeUp();
}

// The state leaves Running first, so the boxes shown below can never meet a
// second time-up.
void TestSession::timeUp() {
    state_ = State::Results;
    questionOpen_ = false;
    frontend_.setTimersRunning(false);
    if (frontend_.answerSoundOn())
        frontend_.sendAnswerSound(kTimeUpSound);
    frontend_.showIdleLook();
    const double limit = leadingNumber(testTime_);
    if (limit > 0)
        frontend_.showVerdict(verdict(board_.score(), limit));
    else
        frontend_.showTimeLimitError();
    frontend_.showAgainLook();
    board_.reset();
}

void TestSession::answer(int option) {
    if (state_ != State::Running || !questionOpen_ || option < 0 ||
        option >= int(kAnswerLetters.size()))
        return;
    if (current_ && sheet_.find(*current_))
        return;
    questionOpen_ = false;
    frontend_.markChosen(option);
    board_.countAnswer();
    frontend_.showAnswerCount(board_.answers());
    const bool right =
        isRightAnswer(kAnswerLetters[size_t(option)], frontend_.revealStoredAnswer());
    frontend_.showFeedback(right);
    // The switch governs the sound alone: pictures and points count either way.
    if (frontend_.answerSoundOn())
        frontend_.sendAnswerSound(right ? kRightSound : kWrongSound);
    frontend_.showPicture(right);
    if (current_)
        sheet_.record(*current_, {option, right});
    if (right) {
        board_.addRightAnswer();
        frontend_.showScore(board_.score(), board_.rightAnswers());
    }
}

void TestSession::reopenQuestion() {
    if (state_ != State::Running)
        return;
    current_.reset();
    questionOpen_ = true;
}

void TestSession::showQuestion(std::optional<QuestionKey> question, Arrival arrival) {
    if (state_ != State::Running)
        return;
    current_ = question;
    const std::optional<GivenAnswer> given = question ? sheet_.find(*question) : std::nullopt;
    questionOpen_ = !given && arrival == Arrival::Forward;
    frontend_.showGivenAnswer(given, questionOpen_);
}

void TestSession::handIn() {
    if (state_ == State::Running)
        timeUp();
}

void TestSession::drop() {
    if (state_ == State::Running)
        frontend_.setTimersRunning(false);
    state_ = State::Welcome;
    questionOpen_ = false;
    board_.reset();
    sheet_.clear();
    current_.reset();
}

} // namespace yz::selftest
