#include "frmsearch.h"

#include "platform/dialogs.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

static void initReadingResources() {
    Q_INIT_RESOURCE(reading);
}

namespace yz::reading {
namespace {

using ui::makeButton;
using ui::makeLabel;
using ui::place;

const QString kArticleTable = QStringLiteral("砚舟");
const QString kClassicsTable = QStringLiteral("古典名篇");

// Client places in twips. The inputs fill the compact form above the status
// bar; the echo line and the result area lie below the edge of the compact
// form and of the form after a failed search, and come into view when the
// window grows.
constexpr int kStatusHeight = 330;
constexpr int kEchoTop = 2160;
constexpr int kResultTop = 2520;
constexpr int kResultHeight = 3690;

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption,
                         const QString& tooltip = {}) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    if (!tooltip.isEmpty())
        o->setToolTip(tooltip);
    return o;
}

} // namespace

Frmsearch::Frmsearch(QWidget* parent) : QWidget(parent) {
    initReadingResources();
    setObjectName(QStringLiteral("Frmsearch"));
    setWindowTitle(QStringLiteral("登高望远：文章搜索"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Data1 = new DataConnection(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data2 = new DataConnection(this);
    Data2->setObjectName(QStringLiteral("Data2"));

    buildInputs();
    buildResultArea();
    buildStatusBar();
    wire();
    load();
}

// What is pending is written while the window is still whole.
Frmsearch::~Frmsearch() {
    for (DataConnection* d : {Data1, Data2})
        d->close();
}

void Frmsearch::buildInputs() {
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("选择查找版块："));
    place(Label5, 150, 165, 1500, 300);
    Option2[0] = makeOption(this, QStringLiteral("Option2(0)"), QStringLiteral("古今中外纵横"),
                            QStringLiteral("在【古今中外纵横】板块里查找！"));
    place(Option2[0], 1650, 150, 1800, 330);
    Option2[1] = makeOption(this, QStringLiteral("Option2(1)"), QStringLiteral("历史典籍纵览"),
                            QStringLiteral("在【历史典籍纵览】板块里查找！"));
    place(Option2[1], 3600, 150, 1800, 330);

    Frame2 = new QGroupBox(QStringLiteral("选择查找方式"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 150, 540, 3600, 990);
    modes_ = new QButtonGroup(this);
    for (int i = 0; i < kSearchModeCount; ++i) {
        Option1[size_t(i)] =
            makeOption(Frame2, QStringLiteral("Option1(%1)").arg(i), modeCaption(SearchMode(i)));
        place(Option1[size_t(i)], 180 + (i % 2) * 1710, 300 + (i / 2) * 330, 1620, 300);
        Option1[size_t(i)]->setEnabled(false);
        modes_->addButton(Option1[size_t(i)], i);
    }

    Frame3 = new QGroupBox(QStringLiteral("请输入关键字"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, 3900, 540, 2640, 990);
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("请输入关键字"));
    ui::setTextColor(Text1, Qt::red);
    place(Text1, 150, 390, 2340, 390);
    Text1->setEnabled(false);

    Cmdfind = makeButton(this, QStringLiteral("Cmdfind"), QStringLiteral("查 询"),
                         QStringLiteral("祝你好运！"));
    place(Cmdfind, 6720, 120, 1200, 420);
    Cmdfind->setDefault(true);
    Command3 = makeButton(this, QStringLiteral("Command3"), QStringLiteral("清 空"),
                          QStringLiteral("再次查找"));
    place(Command3, 6720, 600, 1200, 420);
    Command2 = makeButton(this, QStringLiteral("Command2"), QStringLiteral("取 消"),
                          QStringLiteral("暂且放弃"));
    place(Command2, 6720, 1080, 1200, 420);

    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("搜索:"));
    place(Label2, 150, kEchoTop, 600, 300);
    ui::setBold(Label2, true);
    Label2->hide();
    Label3 = makeLabel(this, QStringLiteral("Label3"));
    place(Label3, 750, kEchoTop, 3300, 300);
    Label4 = makeLabel(this, QStringLiteral("Label4"));
    place(Label4, 4110, kEchoTop, 3810, 300);
    for (QLabel* echo : {Label3, Label4})
        ui::setTextColor(echo, QColor(0, 0, 192));
}

void Frmsearch::buildResultArea() {
    Image3 =
        ui::ImageControl::make(this, QStringLiteral("Image3"),
                               ui::svgPicture(QStringLiteral(":/reading/search.svg"),
                                              ui::twipsRect(0, 0, 7770, kResultHeight).size()));
    Image3->setCursor(Qt::ArrowCursor);
    place(Image3, 150, kResultTop, 7770, kResultHeight);

    Framejieguo = new QGroupBox(QStringLiteral("查找结果如下"), this);
    Framejieguo->setObjectName(QStringLiteral("Framejieguo"));
    place(Framejieguo, 150, kResultTop - 60, 7770, kResultHeight + 60);
    Framejieguo->hide();
    DataConnection* data[] = {Data1, Data2};
    for (int k = 0; k < 2; ++k) {
        auto* title = new ui::BoundLabel(data[k], QStringLiteral("标题"), Framejieguo);
        title->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignCenter);
        ui::setBold(title, true);
        ui::setTextColor(title, QColor(192, 0, 0));
        place(title, 150, 270, 7470, 360);
        Label1[size_t(k)] = title;

        auto* box = new ui::BoundRichText(data[k], QStringLiteral("内容"), Framejieguo);
        box->setObjectName(QStringLiteral("RichTextBox1(%1)").arg(k));
        // Reading only: the articles are changed in their editor.
        box->setReadOnly(true);
        place(box, 150, 690, 7470, kResultHeight + 60 - 690 - 120);
        RichTextBox1[size_t(k)] = box;
    }
}

void Frmsearch::buildStatusBar() {
    StatusBar1 = new ui::PanelStatusBar(this, {{QStringLiteral("《砚舟书斋》"), {}},
                                               {kSearchIdleStatus, {}},
                                               {QStringLiteral("文章搜索"), {}}});
}

void Frmsearch::resizeEvent(QResizeEvent* event) {
    // The status bar stays along the bottom of every form.
    StatusBar1->setGeometry(0, height() - ui::px(kStatusHeight), width(), ui::px(kStatusHeight));
    StatusBar1->raise();
    QWidget::resizeEvent(event);
}

void Frmsearch::wire() {
    for (int k = 0; k < 2; ++k)
        connect(Option2[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                collectionChosen(SearchCollection(k));
        });
    for (int i = 0; i < kSearchModeCount; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                modeChosen(SearchMode(i));
        });
    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString& typed) { Label4->setText(keywordEcho(typed)); });
    connect(Cmdfind, &QPushButton::clicked, this, &Frmsearch::find);
    connect(Command3, &QPushButton::clicked, this, &Frmsearch::clear);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    for (DataConnection* d : {Data1, Data2})
        connect(d, &DataConnection::error, this, &Frmsearch::onDataError);
}

void Frmsearch::load() {
    apply(searchLook(SearchStep::Load));
    Data1->setDatabaseName(dataFile(schema::kMainFile));
    Data1->setRecordSource(kArticleTable);
    Data2->setDatabaseName(dataFile(schema::kClassicsFile));
    Data2->setRecordSource(kClassicsTable);
    // The connections open as loading finishes, with the paths set above.
    Data1->refresh();
    Data2->refresh();
}

QString Frmsearch::statusText(int panel) const {
    return StatusBar1->text(panel);
}

// A mode chosen before stays chosen, even when this collection disables it.
void Frmsearch::collectionChosen(SearchCollection collection) {
    Text1->setEnabled(true);
    for (int i = 0; i < kSearchModeCount; ++i)
        Option1[size_t(i)]->setEnabled(offersMode(collection, SearchMode(i)));
}

void Frmsearch::modeChosen(SearchMode mode) {
    Label3->setText(modeEcho(mode));
    apply(searchLook(SearchStep::ModeChosen));
}

void Frmsearch::find() {
    const SearchInput input{chosenCollection(), chosenMode(), Text1->text()};
    const SearchInputFault fault = checkSearchInput(input);
    if (fault != SearchInputFault::None) {
        warn(inputFaultMessage(fault));
        if (fault == SearchInputFault::NoKeyword)
            Text1->setFocus();
        return;
    }
    DataConnection& data = *input.collection == SearchCollection::Articles ? *Data1 : *Data2;
    const FindOutcome outcome = findArticle(data, *input.mode, input.typed);
    // The collection could not be read: the data error has been reported as
    // such, and what the user chose and typed stays for another try.
    if (outcome == FindOutcome::Failed)
        return;
    showPair(*input.collection);
    StatusBar1->setText(2, searchStatus(*input.mode, input.typed));
    if (outcome == FindOutcome::Found) {
        apply(searchLook(SearchStep::Found));
        return;
    }
    apply(searchLook(SearchStep::NotFound));
    warn(kArticleNotFound);
}

void Frmsearch::clear() {
    apply(searchLook(SearchStep::Cleared));
}

void Frmsearch::apply(const SearchLook& look) {
    if (look.size)
        ui::setOuterSize(this, look.size->width, look.size->height);
    if (look.result) {
        Framejieguo->setVisible(*look.result);
        Image3->setVisible(!*look.result);
    }
    if (look.echo)
        Label2->setVisible(*look.echo);
    if (look.resetInputs) {
        clearModes();
        Text1->clear();
        Label3->clear();
        Label4->clear();
    }
    if (look.focusKeyword)
        Text1->setFocus();
    if (look.idleStatus)
        StatusBar1->setText(2, kSearchIdleStatus);
}

// The pair of the searched collection shows, the other is hidden; both lie at
// the same place.
void Frmsearch::showPair(SearchCollection collection) {
    for (int k = 0; k < 2; ++k) {
        const bool shown = k == int(collection);
        Label1[size_t(k)]->setVisible(shown);
        RichTextBox1[size_t(k)]->setVisible(shown);
    }
}

// No mode chosen: an exclusive group keeps one button checked, so it lets go
// for the moment.
void Frmsearch::clearModes() {
    modes_->setExclusive(false);
    for (QRadioButton* o : Option1)
        o->setChecked(false);
    modes_->setExclusive(true);
}

std::optional<SearchCollection> Frmsearch::chosenCollection() const {
    for (int k = 0; k < 2; ++k)
        if (Option2[size_t(k)]->isChecked())
            return SearchCollection(k);
    return std::nullopt;
}

std::optional<SearchMode> Frmsearch::chosenMode() const {
    const int i = modes_->checkedId();
    return i < 0 ? std::nullopt : std::optional<SearchMode>(SearchMode(i));
}

void Frmsearch::warn(const QString& text) {
    dialogs().messageBox(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

// Enter searches, as the default button does; on another button it presses
// that one.
void Frmsearch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : Cmdfind)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frmsearch::onDataError(DataError, const QString& text) {
    auto* data = qobject_cast<DataConnection*>(sender());
    const QString file = data ? data->databaseName() : QString();
    warn(QStringLiteral("^_^ 文章数据读取出错，这个板块暂时无法查找。\n%1\n%2").arg(file, text));
}

} // namespace yz::reading
