#include "recordnavigator.h"

#include "store/dataconnection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace yz::ui {

RecordNavigator::RecordNavigator(DataConnection* connection, QWidget* parent)
    : QWidget(parent), connection_(connection) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto button = [this, row](const QString& name, const QString& glyph,
                                    void (RecordNavigator::*move)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(glyph);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, move);
        row->addWidget(b);
        return b;
    };
    button(QStringLiteral("first"), QStringLiteral("|◀"), &RecordNavigator::moveFirst);
    button(QStringLiteral("previous"), QStringLiteral("◀"), &RecordNavigator::movePrevious);
    caption_ = new QLabel(connection->caption(), this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::Panel);
    caption_->setFrameShadow(QFrame::Sunken);
    caption_->setAutoFillBackground(true);
    row->addWidget(caption_, 1);
    connect(connection, &DataConnection::captionChanged, caption_, &QLabel::setText);
    button(QStringLiteral("next"), QStringLiteral("▶"), &RecordNavigator::moveNext);
    button(QStringLiteral("last"), QStringLiteral("▶|"), &RecordNavigator::moveLast);
}

void RecordNavigator::moveFirst() {
    if (connection_)
        connection_->moveFirst();
}

void RecordNavigator::movePrevious() {
    if (!connection_)
        return;
    connection_->movePrevious();
    if (connection_->bof())
        connection_->moveFirst();
}

void RecordNavigator::moveNext() {
    if (!connection_)
        return;
    connection_->moveNext();
    if (connection_->eof())
        connection_->moveLast();
}

void RecordNavigator::moveLast() {
    if (connection_)
        connection_->moveLast();
}

} // namespace yz::ui
