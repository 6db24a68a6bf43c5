#pragma once
// The self-test's answer view: one multiple-choice question as the question
// file holds it now, with the letter the student chose, the right letter,
// right or wrong, and the explanation where the material has one. The review
// after a test holds one; the score history opens one in a window of its own
// (Frmdaan).

#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace yz::selftest {

class AnswerView : public QWidget {
    Q_OBJECT
public:
    explicit AnswerView(QWidget* parent = nullptr);

    // Shows question `number` of the question file; chosen is the letter the
    // student gave (nullopt: none to show). fingerprint, when given, is the
    // one the answer was given under: a question changed since says so.
    void showQuestion(qint64 number, const std::optional<QString>& chosen = std::nullopt,
                      const QString& fingerprint = {});
    qint64 number() const { return number_; }
    // Makes the explanation's box this many twips high (990 at first); the
    // view grows or shrinks by the difference.
    void setExplanationHeight(int twips);

private:
    qint64 number_ = 0;
    QGroupBox* frame_ = nullptr;
    QLabel* header_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    QLabel* chosenCaption_ = nullptr;
    QLabel* chosen_ = nullptr;
    QLabel* right_ = nullptr;
    QLabel* feedback_ = nullptr;
    QLabel* explanationCaption_ = nullptr;
    QPlainTextEdit* explanation_ = nullptr;
    int explanationHeight_ = 990;
};

// The answer view in a window of its own, in the self-test's look.
class Frmdaan : public QWidget {
    Q_OBJECT
public:
    explicit Frmdaan(QWidget* parent = nullptr);
    AnswerView* view() const { return view_; }

private:
    AnswerView* view_ = nullptr;
};

// Shows the answer view window on question `number`.
void showInAnswerView(qint64 number);

} // namespace yz::selftest
