#include "versiondialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yz {
namespace {

QString side(const VersionQuestion& q, const QStringList& values) {
    QStringList blocks;
    for (int i = 0; i < q.fields.size(); ++i)
        blocks << QStringLiteral("【%1】\n%2").arg(q.fields[i], values.value(i));
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace

QString versionsText(const VersionQuestion& question) {
    return QStringLiteral("本窗口的修改：\n%1\n\n另一个窗口保存的内容：\n%2")
        .arg(side(question, question.mine), side(question, question.stored));
}

VersionChoice Dialogs::chooseVersion(const VersionQuestion& question) {
    const MsgResult answer = messageBox(
        question.text + QStringLiteral("\n\n") + versionsText(question) +
            QStringLiteral("\n\n选“是”保留本窗口的修改，选“否”保留另一个窗口保存的内容。"),
        MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("砚舟提示"));
    return answer == MsgResult::Yes ? VersionChoice::Mine : VersionChoice::Stored;
}

VersionDialog::VersionDialog(const VersionQuestion& question, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VersionDialog"));
    setWindowTitle(QStringLiteral("砚舟提示"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(QFont(QStringLiteral("宋体"), 9));

    auto* text = new QLabel(question.text, this);
    text->setObjectName(QStringLiteral("question"));
    text->setWordWrap(true);

    auto* versions = new QGridLayout;
    const auto column = [&](int c, const QString& name, const QString& heading,
                            const QStringList& values) {
        auto* h = new QLabel(heading, this);
        QFont bold = font();
        bold.setBold(true);
        h->setFont(bold);
        auto* pane = new QPlainTextEdit(side(question, values), this);
        pane->setObjectName(name);
        pane->setReadOnly(true);
        versions->addWidget(h, 0, c);
        versions->addWidget(pane, 1, c);
    };
    column(0, QStringLiteral("mine"), QStringLiteral("本窗口的修改"), question.mine);
    column(1, QStringLiteral("stored"), QStringLiteral("另一个窗口保存的内容"), question.stored);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const QString& name, const QString& caption, VersionChoice answer) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, answer] {
            choice_ = answer;
            accept();
        });
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("keepMine"), QStringLiteral("保留本窗口的修改"), VersionChoice::Mine);
    button(QStringLiteral("keepStored"), QStringLiteral("保留另一个窗口的内容"),
           VersionChoice::Stored);
    // Nothing is decided: the edit stays in the form, unsaved.
    button(QStringLiteral("back"), QStringLiteral("返回"), VersionChoice::Back)->setDefault(true);

    auto* all = new QVBoxLayout(this);
    all->addWidget(text);
    all->addLayout(versions, 1);
    all->addLayout(buttons);
    resize(640, 420);
}

} // namespace yz
