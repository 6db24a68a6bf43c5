#include "scoring.h"

namespace yz::selftest {

void ScoreBoard::countAnswer() {
    if (answers_ < kMaxAnswers)
        ++answers_;
}

void ScoreBoard::addRightAnswer() {
    if (score_ <= kMaxScore - kPointsPerRightAnswer)
        score_ = qint16(score_ + kPointsPerRightAnswer);
}

SwitchLook answerSoundClick(const QString& caption) {
    if (caption == kAnswerSoundOn)
        return {kAnswerSoundOff, QStringLiteral("点击打开")};
    return {kAnswerSoundOn, QStringLiteral("点击关闭")};
}

double pointsPerMinute(qint16 score, double limitSeconds) {
    return double(score) / (limitSeconds / 60.0);
}

Verdict verdict(qint16 score, double limitSeconds) {
    const double r = pointsPerMinute(score, limitSeconds);
    const QString points = QString::number(score);
    const QString crlf = QStringLiteral("\r\n");
    if (r <= 20)
        return {1,
                crlf + QStringLiteral("你总共得了") + points +
                    QStringLiteral("分！别泄气，重新再来!"),
                QStringLiteral("友情提示：应注重双基学习与巩固提高！")};
    if (r < 60)
        return {2,
                crlf + QStringLiteral("你总共得了") + points +
                    QStringLiteral("分！表现不错，继续努力!"),
                QStringLiteral("友情提示：务必补缺补漏提高学习能力！")};
    if (r < 100)
        return {3,
                crlf + QStringLiteral("你答的还可以啊!总共得了") + points + QStringLiteral("分！"),
                QStringLiteral("友情提示：希望再接再励不断取得进步！")};
    return {4,
            crlf + QStringLiteral("你总共得了") + points + QStringLiteral("分！祝你更上一层楼！"),
            QStringLiteral("友情提示：务必发挥所长力求举一反三！")};
}

} // namespace yz::selftest
