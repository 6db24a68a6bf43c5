#pragma once
// What the editor windows decide without a window: the input checks of the
// clear/add button, the navigator caption, the data-error text, and the
// editing steps on the one connection every editor owns.
//
// A form is in one of two states: it shows a stored record, or it is a blank
// form (a new record being filled in). Wherever the connection would be left
// without any record (an empty table, or after the last record was deleted),
// the form becomes a blank form, so that what the user types there is kept.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace yz {
class DataConnection;
}

namespace yz::editors {

// The fields of a check must all be filled in; otherwise its message is shown.
struct FieldCheck {
    QStringList fields;
    QString message;
};

// The message of the first check that finds an empty field, in the order of
// the checks; nullopt when every field is filled in. shown(field) is the text
// the form shows for the field.
std::optional<QString> incompleteInput(const std::vector<FieldCheck>& checks,
                                       const std::function<QString(const QString&)>& shown);

// The record navigator's caption: "记录：" + absolute position + 1, so 1 for
// the first record and 0 while there is none (position −1).
QString positionCaption(int absolutePosition);

inline const QString kDataErrorPrefix = QStringLiteral("数据错误事件命中错误：");
// The editors' report of a failed operation of their connection.
QString dataErrorMessage(const QString& engineText);

// The three question tables of the question editor, by type button index.
struct QuestionType {
    QString caption; // also the table's name
    QString tooltip;
    QString incompleteMessage;
};
const std::vector<QuestionType>& questionTypes();

// The explanation of a multiple-choice question names its answer first
// ("选B。……"). The user's own explanations are free text of any length, but
// one that names another letter than the answer would teach the wrong
// answer: the warning to show for it, nullopt when the explanation names no
// letter, names the answer, or the answer is no letter A to D (that fault is
// the answer's own).
std::optional<QString> explanationMismatch(const QString& explanation, const QString& answer);
// The letter an explanation names at its start ("选B", "选 Ｂ。", "选b"), in
// capitals; empty when it names none.
QString explainedLetter(const QString& explanation);

// The editing steps on one connection. Each step that writes reports whether
// the engine took it; a refused write changes nothing the user sees and keeps
// what was typed, ready to be written again.
class EditorSession {
public:
    explicit EditorSession(DataConnection& data) : data_(data) {}

    // The form is a new record being filled in.
    bool showsBlankForm() const;
    // The form shows a record stored in the file.
    bool showsStoredRecord() const;
    // Starts a blank form when the connection is open but has no record.
    void blankFormIfNone();
    // Writes the record shown if it was changed, then starts a blank form.
    // False when the file refused the write (or cannot be opened): the form
    // then stays as it was.
    bool startBlankForm();
    enum class Deleted { Nothing, Refused, Done };
    // Deletes the stored record shown and moves on to the next one; after the
    // last record the form becomes a blank form. Nothing when no stored record
    // is shown (a blank form included).
    Deleted deleteAndMoveNext();
    // Writes pending edits now, a filled-in blank form included; false when
    // the file refused them (they are kept).
    bool writePending();

private:
    DataConnection& data_;
};

} // namespace yz::editors
