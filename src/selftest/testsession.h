#pragma once
// The timed self-test as a state machine. It talks only to a small frontend:
// the window implements it, tests drive the flow with a fake.

#include "answersheet.h"
#include "scoring.h"

#include <QString>

#include <optional>

namespace yz::selftest {

class SessionFrontend {
public:
    virtual ~SessionFrontend() = default;

    // Starting a test, in this order.
    virtual void remindOfTimeLimit() = 0; // the reminder box
    virtual void clearResults() = 0;      // score "0", result captions, options unselected
    virtual std::optional<QString> askTimeLimit() = 0; // seconds as typed; nullopt when cancelled
    virtual void showTime(const QString& text) = 0;    // the time display (also every tick)
    virtual void setTimersRunning(bool running) = 0;
    virtual void showStoredCounts() = 0;
    virtual void showRunningLook(const QString& timeText) = 0;

    // Marking one answer, in this order.
    virtual void markChosen(int option) = 0;
    virtual void showAnswerCount(qint16 answers) = 0;
    // Shows the stored answer of the current question and returns it as shown.
    virtual QString revealStoredAnswer() = 0;
    virtual void showFeedback(bool right) = 0;
    virtual bool answerSoundOn() const = 0;
    virtual void sendAnswerSound(const QString& file) = 0;
    virtual void showPicture(bool right) = 0;
    virtual void showScore(qint16 score, qint16 rightAnswers) = 0;

    // The result panel of the question now on screen: the answer given to it
    // in this test (its letter, right or wrong) or an empty panel; the options
    // open for an answer or closed.
    virtual void showGivenAnswer(const std::optional<GivenAnswer>& given, bool open) = 0;

    // Time up, in this order (the time-up sound comes between the first two).
    virtual void showIdleLook() = 0;
    virtual void showVerdict(const Verdict& verdict) = 0;
    virtual void showTimeLimitError() = 0;
    virtual void showAgainLook() = 0;
};

class TestSession {
public:
    enum class State { Welcome, Running, Results };

    explicit TestSession(SessionFrontend& frontend) : frontend_(frontend) {}

    // Asks for the time limit and starts the countdown; false (and the window
    // idle, score display "0") when the limit is cancelled or not numeric.
    bool start();
    // One second of the countdown; runs the time-up steps on the last one.
    void tick();
    // The user picked option 0..3 (A..D) of the open multiple-choice question.
    // Ignored unless a test runs and the question is open: each opening of a
    // question is marked once.
    void answer(int option);
    // A question the session knows only by its opening: moving forward opens
    // it, moving back closes it.
    void reopenQuestion();
    void closeQuestion() { questionOpen_ = false; }
    // The question on screen is now `question` (a move, or the selection drawn
    // anew). One answered in this test shows its answer and stays closed; one
    // not answered opens for an answer when reached going forward and shows
    // an empty result when reached going back. No key: a question without a
    // record, opened like reopenQuestion().
    enum class Arrival { Forward, Back };
    void showQuestion(std::optional<QuestionKey> question, Arrival arrival);
    // The student hands in before the time is up: the test ends now, by the
    // same steps and with the same verdict as when the time runs out.
    void handIn();
    // The window closes: the test ends without a verdict.
    void drop();

    State state() const { return state_; }
    bool isRunning() const { return state_ == State::Running; }
    bool questionOpen() const { return questionOpen_; }
    const ScoreBoard& board() const { return board_; }
    // The answers of the running test, or of the last one once it has ended.
    const AnswerSheet& sheet() const { return sheet_; }
    QString testTime() const { return testTime_; }
    QString timeText() const { return timeText_; }

private:
    void timeUp();

    SessionFrontend& frontend_;
    State state_ = State::Welcome;
    ScoreBoard board_;
    AnswerSheet sheet_;
    std::optional<QuestionKey> current_; // the question on screen, when known
    QString testTime_; // the limit as typed
    QString timeText_; // what the time display shows
    bool questionOpen_ = false;
};

} // namespace yz::selftest
