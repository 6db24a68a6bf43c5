#include "frmshiti.h"

#include "platform/dialogs.h"
#include "platform/soundcommand.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/recordnavigator.h"
#include "ui/shapecontrol.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace yz::editors {
namespace {

using ui::place;

const QString kMusic = QStringLiteral("sound\\4.mid");
const QString kClearCaption = QStringLiteral("清 空");
const QString kAddCaption = QStringLiteral("添 加");
const QColor kNavy(0, 0, 128);
const QColor kMusicGreen(0, 128, 0);
const QColor kHoverFill(192, 255, 255);

// Outer size 8100 × 6315 twips; the client area is that less the title bar
// and the fixed single border.
constexpr int kOuterWidth = 8100, kOuterHeight = 6315;
constexpr int kClientWidth = kOuterWidth - ui::kFrameAcross;
constexpr int kClientHeight = kOuterHeight - ui::kFrameDown;
constexpr int kStatusTop = kClientHeight - 330;

// Back colour of the four bound controls for each type.
QColor typeColour(int index) {
    switch (index) {
    case 1:
        return QColor(255, 255, 192);
    case 2:
        return QColor(255, 224, 192);
    default:
        return ui::inactiveCaptionText();
    }
}

// The text colour of an enabled control: a disabled one keeps the platform's
// grey, so that the fields read as greyed out before a type is chosen.
void setEnabledTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, colour);
        p.setColor(g, QPalette::WindowText, colour);
    }
    w->setPalette(p);
}

QFont plainFont() {
    QFont f(QStringLiteral("宋体"), 9);
    f.setBold(false); // not inherited from the frame's bold caption
    return f;
}

void setBackColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

} // namespace

frmshiti::frmshiti(QWidget* parent) : EditorWindow(QStringLiteral("frmshiti"), parent) {
    buildWindow();
    buildHoverLooks();
    wire();
    load();
}

frmshiti::~frmshiti() {
    closeConnection();
}

void frmshiti::buildWindow() {
    setWindowTitle(QStringLiteral("百炼成钢            --用户自由添加编辑历史试题--"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ui::setOuterSize(this, kOuterWidth, kOuterHeight);
    move(ui::px(2415), ui::px(1515));

    // The navigator's upper quarter lies above the client area, as designed.
    auto* navigator = new ui::RecordNavigator(Data1, this);
    navigator->setObjectName(QStringLiteral("Data1"));
    // Wider than designed, so that its caption shows between the four arrows.
    place(navigator, 45, -90, 1410, 345);

    auto* picture =
        ui::ImageControl::make(this, QStringLiteral("Image1"),
                               ui::svgPicture(QStringLiteral(":/editors/inkstone.svg"), {64, 64}));
    picture->setCursor(Qt::ArrowCursor);
    place(picture, 1530, 15, 480, 480);
    QLabel* heading =
        ui::makeLabel(this, QStringLiteral("Label3"), QStringLiteral("添加三大类历史试题"));
    heading->setFont(headingFont());
    ui::setTextColor(heading, Qt::red);
    place(heading, 2070, 120, 2700, 330);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 0, 510, kClientWidth, kStatusTop - 510);

    place(ui::makeLabel(Frame1, QStringLiteral("Label2"),
                        QStringLiteral("请您先看好格式选择要添加的试题类型：")),
          120, 180, 3360, 270);
    const auto& types = questionTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        auto* o = new QRadioButton(types[i].caption, Frame1);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        o->setToolTip(types[i].tooltip);
        ui::setTextColor(o, kNavy);
        place(o, 3420 + int(i) * 960, 150, 930, 330);
        Option1[i] = o;
    }

    // The music switch stands in the band above Frame1, leaving Frame1's right
    // column to the two hints and the buttons.
    Shape1 = new ui::ShapeControl(this, QStringLiteral("Shape1"), 6, Qt::red, 1, kHoverFill);
    place(Shape1, 6600, 75, 1260, 390);
    Shape1->hide();
    Label5 =
        ui::ClickLabel::make(this, QStringLiteral("Label5"), kMusicOff, QStringLiteral("点击播放"));
    QFont bold(QStringLiteral("宋体"), 9);
    bold.setBold(true);
    Label5->setFont(bold);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setCursor(editorPointer());
    ui::setTextColor(Label5, kMusicGreen);
    place(Label5, 6630, 120, 1200, 300);

    buildQuestionFrame(Frame1);

    auto* harvest =
        ui::ImageControl::make(Frame1, QStringLiteral("Image2"),
                               ui::svgPicture(QStringLiteral(":/editors/harvest.svg"), {96, 72}),
                               QStringLiteral("耕耘的汗水和收获的果实成正比！"));
    harvest->setCursor(Qt::ArrowCursor);
    place(harvest, 6600, 600, 1200, 900);

    // The two hints come up over the picture while the mouse is on cmdAdd.
    const auto hint = [this](const QString& name, const QString& text, int top) {
        QLabel* l = ui::makeLabel(Frame1, name, text);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setAutoFillBackground(true);
        ui::setTextColor(l, Qt::blue);
        place(l, 6360, top, 1590, 1350);
        l->hide();
        return l;
    };
    Label6 = hint(
        QStringLiteral("Label6"),
        QStringLiteral("【首次添加须看好题目格式，点击清空按钮，填好相应内容，再点击添加即可】"),
        120);
    Label8 = hint(
        QStringLiteral("Label8"),
        QStringLiteral("提示：您可利用鼠标右键、键盘组合键进行剪切、复制、粘贴、全选、撤消等操作"),
        1485);

    ops_ = buildOperations(Frame1,
                           {QStringLiteral("Frame2"), true, QColor(192, 255, 255),
                            QStringLiteral("点击清空再添加"), QStringLiteral("删除该题目"), true},
                           {6390, 2865, 1530, 2070}, QStringLiteral("Frmlian"));
    ops_.cmdAdd->setEnabled(false);
    ops_.cmdDelete->setEnabled(false);

    StatusBar1 = new ui::PanelStatusBar(
        this, {{QStringLiteral("★《砚舟书斋》"), QStringLiteral("★《砚舟书斋》")},
               {QStringLiteral("正在进行添加、编辑历史试题..."),
                QStringLiteral("正在进行添加、编辑历史试题...")},
               {QStringLiteral("宝剑锋从磨砺出"), {}}});
    place(StatusBar1, 0, kStatusTop, kClientWidth, 330);
}

void frmshiti::buildQuestionFrame(QWidget* frame1) {
    Frame3 = new QGroupBox(QStringLiteral("添加历史试题"), frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    QFont caption(QStringLiteral("新宋体"), 9);
    caption.setBold(true);
    Frame3->setFont(caption);
    {
        // The caption's colour only: the texts inside keep their own.
        QPalette p = Frame3->palette();
        p.setColor(QPalette::WindowText, kNavy);
        Frame3->setPalette(p);
    }
    place(Frame3, 90, 630, 6210, 4275);
    const QFont plain = plainFont();

    const auto label = [&](const QString& name, const QString& text, int l, int t, int w, int h) {
        QLabel* lb = ui::makeLabel(Frame3, name, text);
        lb->setFont(plain);
        ui::setTextColor(lb, ui::buttonText());
        place(lb, l, t, w, h);
        return lb;
    };
    label(QStringLiteral("Label1"), QStringLiteral("属性"), 2325, 255, 450, 270);
    lblLabels[2] =
        label(QStringLiteral("lblLabels(2)"), QStringLiteral("难度"), 4440, 255, 450, 270);
    lblLabels[0] = label(QStringLiteral("lblLabels(0)"),
                         QStringLiteral("题干内容：    注意题目格式"), 135, 660, 2760, 270);
    lblLabels[0]->setToolTip(QStringLiteral(
        "可以利用键盘组合键：剪切Ctrl+X、复制Ctrl+C、粘贴Ctrl+V、全选Ctrl+A、撤销Ctrl+Z进行编辑"));
    lblLabels[1] =
        label(QStringLiteral("lblLabels(1)"), QStringLiteral("参考答案："), 120, 2280, 1200, 240);
    lblLabels[3] = label(QStringLiteral("lblLabels(3)"), QString(), 2999, 660, 1740, 270);
    Label4 = label(QStringLiteral("Label4"), QString(), 4800, 660, 1380, 270);
    ui::setTextColor(lblLabels[3], Qt::red);
    ui::setTextColor(Label4, Qt::red);

    const auto combo = [&](const QString& field, const QString& name) {
        auto* c = new ui::BoundComboBox(Data1, field, Frame3);
        c->setObjectName(name);
        c->setFont(plain);
        setEnabledTextColour(c, kNavy);
        return c;
    };
    Combo2 = combo(QStringLiteral("属性"), QStringLiteral("Combo2"));
    place(Combo2, 2805, 225, 1610, 300);
    Combo1 = combo(QStringLiteral("难度"), QStringLiteral("Combo1"));
    place(Combo1, 4920, 225, 1095, 300);

    const auto text = [&](const QString& field, const QString& name) {
        auto* t = new ui::BoundTextEdit(Data1, field, Frame3);
        t->setObjectName(name);
        t->setFont(plain);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return t;
    };
    txtnr = text(QStringLiteral("内容"), QStringLiteral("txtnr"));
    place(txtnr, 135, 915, 5940, 1300);
    txtdaan = text(QStringLiteral("答案"), QStringLiteral("txtdaan"));
    // Ends above the status bar, which would otherwise cover its last lines.
    place(txtdaan, 120, 2520, 5940, 1665);

    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo1, txtnr, txtdaan}) {
        setBackColour(w, typeColour(0));
        w->setEnabled(false);
    }

    // The explanation of a multiple-choice question, whose answer is one
    // letter: its panel covers the lower part of the answer box, which keeps
    // its place and shows its first line above the panel.
    Picturejiexi = new QWidget(Frame3);
    Picturejiexi->setObjectName(QStringLiteral("Picturejiexi"));
    Picturejiexi->setAutoFillBackground(true);
    place(Picturejiexi, 120, 2880, 5940, 1305);
    lbljiexi = ui::makeLabel(Picturejiexi, QStringLiteral("lbljiexi"), QStringLiteral("解析："));
    lbljiexi->setFont(plain);
    ui::setTextColor(lbljiexi, ui::buttonText());
    lbljiexi->setToolTip(QStringLiteral("以“选X。”开头，写明为什么选它；可以不填"));
    place(lbljiexi, 0, 75, 600, 270);
    txtjiexi = text(schema::kExplanationField, QStringLiteral("txtjiexi"));
    txtjiexi->setParent(Picturejiexi);
    place(txtjiexi, 600, 0, 5340, 1305);
    setBackColour(static_cast<QWidget*>(txtjiexi), typeColour(0));
    txtjiexi->setEnabled(false);
}

void frmshiti::buildHoverLooks() {
    musicHover_ = new ui::HoverGroup(this);
    Label5->setAttribute(Qt::WA_NoMousePropagation);
    QPointer<QLabel> music = Label5;
    QPointer<QWidget> shape = Shape1;
    musicHover_->add(
        Label5,
        [music, shape] {
            shape->show();
            ui::setTextColor(music, Qt::blue);
        },
        [music, shape] {
            shape->hide();
            ui::setTextColor(music, kMusicGreen);
        });
    musicHover_->addRestoreSurface(Frame1);

    hintHover_ = new ui::HoverGroup(this);
    QPointer<QLabel> l6 = Label6, l8 = Label8;
    hintHover_->add(
        ops_.cmdAdd,
        [l6, l8] {
            l6->show();
            l8->show();
        },
        [l6, l8] {
            l6->hide();
            l8->hide();
        });
    hintHover_->addRestoreSurface(ops_.frame);
}

void frmshiti::wire() {
    for (size_t i = 0; i < Option1.size(); ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { chooseType(int(i)); });
    connect(ops_.cmdAdd, &QPushButton::clicked, this, &frmshiti::clearOrAdd);
    connect(ops_.cmdDelete, &QPushButton::clicked, this, &frmshiti::deleteQuestion);
    ui::bindMusicSwitch(Label5, {kMusic, QStringLiteral("点击停止"), QStringLiteral("点击播放")});
}

void frmshiti::load() {
    for (QRadioButton* o : Option1)
        o->setChecked(false);
    Combo2->addItems(schema::questionTextbooks());
    Combo2->setEditText(schema::questionTextbooks().first());
    Combo1->addItems(schema::difficulties());
    Combo1->setEditText(schema::difficulties().first());
    Data1->setDatabaseName(dataFile(schema::kQuestionsFile));
    // A multiple-choice question's explanation is edited and written with it.
    Data1->setCompanionFields(true);
    Data1->setRecordSource(questionTypes().front().caption);
    // The connection opens as loading finishes: the disabled controls show the
    // first multiple-choice question.
    Data1->refresh();
}

QString frmshiti::statusText(int panel) const {
    return StatusBar1->text(panel);
}

void frmshiti::chooseType(int index) {
    // A question typed into the form is written before the table changes; if
    // the file refuses it, or the user goes back to an incomplete new
    // question, the form stays on its type with the text in place.
    if (!mayLeaveRecord() || !session_.writePending()) {
        const QSignalBlocker block(Option1[size_t(index)]);
        for (QRadioButton* o : Option1)
            o->setAutoExclusive(false);
        for (size_t i = 0; i < Option1.size(); ++i)
            Option1[i]->setChecked(int(i) == chosenType_);
        for (QRadioButton* o : Option1)
            o->setAutoExclusive(true);
        return;
    }
    const QuestionType& type = questionTypes()[size_t(index)];
    chosenType_ = index;
    Data1->setRecordSource(type.caption);
    Data1->refresh();
    session_.blankFormIfNone();

    for (size_t i = 0; i < Option1.size(); ++i)
        ui::setTextColor(Option1[i], int(i) == index ? QColor(Qt::red) : kNavy);
    ops_.cmdAdd->setText(txtnr->toPlainText().isEmpty() ? kAddCaption : kClearCaption);
    lblLabels[3]->setText(QStringLiteral("状态：添加 ") + type.caption);
    check();
    for (QWidget* w : std::initializer_list<QWidget*>{txtnr, txtdaan, Combo1, Combo2})
        setBackColour(w, typeColour(index));
    showExplanationFor(index);
    StatusBar1->setText(2, QStringLiteral("正在添加试题类型:") + type.caption);
    showStoredCount();
}

void frmshiti::showExplanationFor(int type) {
    Picturejiexi->setVisible(type <= 0);
    // A file whose explanation table has another shape is not written here.
    const bool editable = type == 0 && Data1->hasField(schema::kExplanationField);
    txtjiexi->setEnabled(editable);
    txtjiexi->setToolTip(
        type == 0 && !editable
            ? QStringLiteral("这个题库文件的解析表与本程序的不同，不能在这里编辑解析")
            : QString());
}

std::optional<QString> frmshiti::writeWarning() const {
    if (!Data1->hasField(schema::kExplanationField))
        return std::nullopt;
    const QStringList edited = Data1->pendingEdit().fields;
    if (!edited.contains(QStringLiteral("答案")) && !edited.contains(schema::kExplanationField))
        return std::nullopt;
    return explanationMismatch(Data1->value(schema::kExplanationField).toString(),
                               Data1->value(QStringLiteral("答案")).toString());
}

void frmshiti::check() {
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Combo2, txtnr, txtdaan, ops_.cmdAdd,
                                                      ops_.cmdDelete})
        w->setEnabled(true);
}

std::optional<QString> frmshiti::incompleteMessage() const {
    if (chosenType_ < 0)
        return std::nullopt;
    const QString shown[] = {Combo1->currentText(), Combo2->currentText(), txtnr->toPlainText(),
                             txtdaan->toPlainText()};
    for (const QString& s : shown)
        if (s.isEmpty())
            return questionTypes()[size_t(chosenType_)].incompleteMessage;
    return std::nullopt;
}

void frmshiti::clearOrAdd() {
    if (chosenType_ < 0)
        return;
    if (const auto message = incompleteMessage()) {
        dialogs().messageBox(*message, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (!session_.startBlankForm()) {
        if (!Data1->isOpen())
            dialogs().messageBox(dataErrorMessage(Data1->lastFailure().text), MsgButtons::Ok);
        return;
    }
    ops_.cmdAdd->setText(kAddCaption);
    showStoredCount();
}

void frmshiti::deleteQuestion() {
    // Without a stored question shown there is nothing to delete, nor to ask about.
    if (!session_.showsStoredRecord())
        return;
    if (dialogs().messageBox(QStringLiteral("删除后不可恢复,你确定要删除该题目吗？"),
                             MsgButtons::YesNo, MsgIcon::Exclamation,
                             QStringLiteral("砚舟提示")) == MsgResult::No)
        return;
    if (chosenType_ < 0)
        return;
    if (session_.deleteAndMoveNext() != EditorSession::Deleted::Done)
        return;
    if (session_.showsBlankForm())
        ops_.cmdAdd->setText(kAddCaption);
    // The count shown is the table's: it follows a delete as it follows an add.
    showStoredCount();
}

void frmshiti::showStoredCount() {
    DirectConnection& direct = DirectConnection::instance();
    const QString table = questionTypes()[size_t(chosenType_)].caption;
    Label4->setText(QStringLiteral("存库题量:") +
                    (direct.count(dataFile(schema::kQuestionsFile), table)
                         ? QString::number(direct.storedCount())
                         : QStringLiteral("无法统计")));
}

void frmshiti::closing() {
    playCommand(QStringLiteral("STOP "), kMusic);
}

} // namespace yz::editors
