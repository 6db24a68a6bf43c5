#include "bound.h"

#include <utility>

namespace yz::ui {

QString FieldBinding::text() const {
    if (!connection_)
        return {};
    const QVariant v = connection_->value(field_);
    return v.isNull() ? QString() : v.toString();
}

BoundLineEdit::BoundLineEdit(DataConnection* connection, const QString& field, QWidget* parent)
    : QLineEdit(parent), binding_(connection, field) {
    binding_.follow(this, [this](const QString& t) { setText(t); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { binding_.edited(t); });
}

BoundTextEdit::BoundTextEdit(DataConnection* connection, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), binding_(connection, field) {
    binding_.follow(this, [this](const QString& t) { setPlainText(t); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { binding_.edited(toPlainText()); });
}

BoundRichText::BoundRichText(DataConnection* connection, const QString& field, QWidget* parent)
    : QTextEdit(parent), binding_(connection, field) {
    setAcceptRichText(false);
    binding_.follow(this, [this](const QString& t) {
        // Keep the font and colours the user chose for the view across records.
        const QFont f = font();
        setPlainText(t);
        setFont(f);
    });
    connect(this, &QTextEdit::textChanged, this, [this] { binding_.edited(toPlainText()); });
}

BoundComboBox::BoundComboBox(DataConnection* connection, const QString& field, QWidget* parent)
    : QComboBox(parent), binding_(connection, field) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    binding_.follow(this, [this](const QString& t) { setEditText(t); });
    connect(this, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { binding_.edited(t); });
}

BoundLabel::BoundLabel(DataConnection* connection, const QString& field, QWidget* parent)
    : QLabel(parent), binding_(connection, field) {
    setTextFormat(Qt::PlainText);
    binding_.follow(this, [this](const QString& t) { setText(t); });
}

BoundClickLabel::BoundClickLabel(DataConnection* connection, const QString& field, QWidget* parent)
    : ClickLabel({}, parent), binding_(connection, field) {
    setTextFormat(Qt::PlainText);
    binding_.follow(this, [this](const QString& t) {
        setText(t);
        emit shown();
    });
}

BoundList::BoundList(DataConnection* connection, const QString& listField, QWidget* parent)
    : QListWidget(parent), connection_(connection), field_(listField) {
    connect(connection, &DataConnection::refreshed, this, &BoundList::reload);
    connect(connection, &DataConnection::reposition, this, &BoundList::followCurrent);
    // The arrow keys, a press on one entry and a release on another, and a
    // click all change the current item; each such change picks it. A click
    // on the item that is already current picks it again, as a click on a
    // list item always has; a click whose press already picked is not
    // picked twice.
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (pressing_)
            pressPicked_ = true;
        pick(item);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (std::exchange(pressPicked_, false))
            return;
        pick(item);
    });
    reload();
}

void BoundList::pick(QListWidgetItem* item) {
    if (!connection_ || !item)
        return;
    const Bookmark b = item->data(Qt::UserRole).toLongLong();
    const std::optional<Bookmark> before = connection_->bookmark();
    if (!connection_->setBookmark(b)) {
        // The connection may stay where it is (the file refused the edits
        // of the record being left): the list goes back to it, and nothing
        // is picked. Or the record was deleted by another window and the
        // connection went on to the one after it: that one is picked.
        followCurrent();
        const std::optional<Bookmark> now = connection_->bookmark();
        if (now && now != before)
            if (const QListWidgetItem* shown = currentItem())
                emit picked(*now, shown->text());
        return;
    }
    emit picked(b, item->text());
}

void BoundList::mousePressEvent(QMouseEvent* event) {
    pressPicked_ = false;
    pressing_ = true;
    QListWidget::mousePressEvent(event);
    pressing_ = false;
}

void BoundList::reload() {
    const QSignalBlocker block(this);
    clear();
    if (!connection_)
        return;
    // Each item gets its data before it joins the list: an item made with the
    // list as its parent reports its first change while the list cannot yet
    // find it, and the search for it runs over every row already there, which
    // made a 32,767-row list take seconds.
    for (const auto& row : connection_->rowItems(field_)) {
        auto* item = new QListWidgetItem(row.text);
        item->setData(Qt::UserRole, row.bookmark);
        addItem(item);
    }
    if (const auto b = connection_->bookmark())
        for (int r = 0; r < count(); ++r)
            if (bookmarkOf(r) == *b)
                setCurrentRow(r);
}

// Follows the current record without reporting a pick.
void BoundList::followCurrent() {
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
}

Bookmark BoundList::bookmarkOf(int row) const {
    const QListWidgetItem* i = item(row);
    return i ? i->data(Qt::UserRole).toLongLong() : -1;
}

} // namespace yz::ui
