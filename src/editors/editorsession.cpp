#include "editorsession.h"

#include "store/dataconnection.h"
#include "store/schema.h"

#include <QRegularExpression>

namespace yz::editors {

std::optional<QString> incompleteInput(const std::vector<FieldCheck>& checks,
                                       const std::function<QString(const QString&)>& shown) {
    for (const FieldCheck& check : checks)
        for (const QString& field : check.fields)
            if (shown(field).isEmpty())
                return check.message;
    return std::nullopt;
}

QString positionCaption(int absolutePosition) {
    return QStringLiteral("记录：") + QString::number(absolutePosition + 1);
}

QString dataErrorMessage(const QString& engineText) {
    return kDataErrorPrefix + engineText;
}

const std::vector<QuestionType>& questionTypes() {
    // Only the multiple-choice message starts with a blank.
    static const std::vector<QuestionType> types{
        {QStringLiteral("选择题"), QStringLiteral("添加【选择题】"),
         QStringLiteral(" ^_^ 输入不完整，请注意检查！")},
        {QStringLiteral("材料题"), QStringLiteral("添加【材料题】"),
         QStringLiteral("^_^ 输入不完整，请注意检查！")},
        {QStringLiteral("问答题"), QStringLiteral("添加【问答题】"),
         QStringLiteral("^_^ 输入不完整，请注意检查！")},
    };
    return types;
}

QString explainedLetter(const QString& explanation) {
    // Full-width letters and blanks are what a Chinese input method types.
    static const QRegularExpression named(QStringLiteral("^选[\\s　]*([A-Da-dＡ-Ｄａ-ｄ])"));
    const auto m = named.match(explanation.trimmed());
    if (!m.hasMatch())
        return {};
    const QChar c = m.captured(1).at(0);
    const char16_t u = c.unicode();
    if (u >= u'Ａ' && u <= u'Ｄ')
        return QString(QChar(u - u'Ａ' + 'A'));
    if (u >= u'ａ' && u <= u'ｄ')
        return QString(QChar(u - u'ａ' + 'A'));
    return QString(c.toUpper());
}

std::optional<QString> explanationMismatch(const QString& explanation, const QString& answer) {
    const QString letter = explainedLetter(explanation);
    if (letter.isEmpty() || !schema::choiceAnswers().contains(answer) || letter == answer)
        return std::nullopt;
    return QStringLiteral("^_^ 解析写的是“选%1”，参考答案却是“%2”，请注意检查！")
        .arg(letter, answer);
}

bool EditorSession::showsBlankForm() const {
    return data_.isAdding();
}

bool EditorSession::showsStoredRecord() const {
    return data_.hasCurrent() && !data_.isAdding();
}

void EditorSession::blankFormIfNone() {
    if (data_.isOpen() && !data_.hasCurrent())
        data_.addNew();
}

bool EditorSession::startBlankForm() {
    if (!data_.isOpen())
        return false;
    data_.addNew();
    // A refused write leaves the edits in place (and a blank form that was
    // being filled in stays one): only an untouched new record is success.
    return data_.isAdding() && !data_.isDirty();
}

EditorSession::Deleted EditorSession::deleteAndMoveNext() {
    if (!showsStoredRecord())
        return Deleted::Nothing;
    data_.deleteRecord();
    // A refused delete keeps the record current.
    if (data_.hasCurrent())
        return Deleted::Refused;
    data_.moveNext();
    blankFormIfNone();
    return Deleted::Done;
}

bool EditorSession::writePending() {
    return data_.updateRecord();
}

} // namespace yz::editors
