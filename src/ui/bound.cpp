#include "bound.h"

namespace yz::ui {
namespace {
QString fieldText(DataConnection* c, const QString& field) {
    if (!c)
        return {};
    const QVariant v = c->value(field);
    return v.isNull() ? QString() : v.toString();
}
} // namespace

BoundLineEdit::BoundLineEdit(DataConnection* connection, const QString& field, QWidget* parent)
    : QLineEdit(parent), connection_(connection), field_(field) {
    connect(connection, &DataConnection::reposition, this, &BoundLineEdit::load);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (connection_)
            connection_->setValue(field_, t);
    });
    load();
}

void BoundLineEdit::load() { setText(fieldText(connection_, field_)); }

BoundTextEdit::BoundTextEdit(DataConnection* connection, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), connection_(connection), field_(field) {
    connect(connection, &DataConnection::reposition, this, &BoundTextEdit::load);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_ && connection_)
            connection_->setValue(field_, toPlainText());
    });
    load();
}

void BoundTextEdit::load() {
    loading_ = true;
    setPlainText(fieldText(connection_, field_));
    loading_ = false;
}

BoundRichText::BoundRichText(DataConnection* connection, const QString& field, QWidget* parent)
    : QTextEdit(parent), connection_(connection), field_(field) {
    setAcceptRichText(false);
    connect(connection, &DataConnection::reposition, this, &BoundRichText::load);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading_ && connection_)
            connection_->setValue(field_, toPlainText());
    });
    load();
}

void BoundRichText::load() {
    loading_ = true;
    // Keep the font and colours the user chose for the view across records.
    const QFont f = font();
    setPlainText(fieldText(connection_, field_));
    setFont(f);
    loading_ = false;
}

BoundComboBox::BoundComboBox(DataConnection* connection, const QString& field, QWidget* parent)
    : QComboBox(parent), connection_(connection), field_(field) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(connection, &DataConnection::reposition, this, &BoundComboBox::load);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!loading_ && connection_)
            connection_->setValue(field_, t);
    });
    load();
}

void BoundComboBox::load() {
    loading_ = true;
    setEditText(fieldText(connection_, field_));
    loading_ = false;
}

BoundLabel::BoundLabel(DataConnection* connection, const QString& field, QWidget* parent)
    : QLabel(parent), connection_(connection), field_(field) {
    setTextFormat(Qt::PlainText);
    connect(connection, &DataConnection::reposition, this, &BoundLabel::load);
    load();
}

void BoundLabel::load() { setText(fieldText(connection_, field_)); }

BoundList::BoundList(DataConnection* connection, const QString& listField, QWidget* parent)
    : QListWidget(parent), connection_(connection), field_(listField) {
    connect(connection, &DataConnection::refreshed, this, &BoundList::reload);
    connect(connection, &DataConnection::reposition, this, [this] {
        // Follow the current record without reporting a pick.
        if (!connection_)
            return;
        const auto b = connection_->bookmark();
        const QSignalBlocker block(this);
        for (int r = 0; r < count(); ++r)
            if (b && bookmarkOf(r) == *b) {
                setCurrentRow(r);
                return;
            }
        clearSelection();
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!connection_ || !item)
            return;
        const Bookmark b = item->data(Qt::UserRole).toLongLong();
        connection_->setBookmark(b);
        emit picked(b, item->text());
    });
    reload();
}

void BoundList::reload() {
    const QSignalBlocker block(this);
    clear();
    if (!connection_)
        return;
    for (const auto& row : connection_->rowItems(field_)) {
        auto* item = new QListWidgetItem(row.text, this);
        item->setData(Qt::UserRole, row.bookmark);
    }
    if (const auto b = connection_->bookmark())
        for (int r = 0; r < count(); ++r)
            if (bookmarkOf(r) == *b)
                setCurrentRow(r);
}

Bookmark BoundList::bookmarkOf(int row) const {
    const QListWidgetItem* i = item(row);
    return i ? i->data(Qt::UserRole).toLongLong() : -1;
}

} // namespace yz::ui
