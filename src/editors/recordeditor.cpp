#include "recordeditor.h"

#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/charlimit.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/recordnavigator.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QPushButton>

namespace yz::editors {
namespace {

using Kind = FieldControlDesign::Kind;

const QString kCtrlKeys =
    QStringLiteral("剪切Ctrl+X、复制Ctrl+C、粘贴Ctrl+V、全选Ctrl+A、撤销Ctrl+Z");
const QString kIncompleteArticle = QStringLiteral(" ^_^ 缺少文章标题或内容?请输入完整！");
const QString kNoTopic = QStringLiteral(" ^_^ 请选择文章属性！请选择！");
const QColor kOperationsBlue(192, 255, 255);
const QColor kTermsBack(208, 238, 102);
const QColor kTermsButtons(255, 192, 128);
const QColor kPurple(128, 0, 128);
const QColor kNavy(0, 0, 128);

const DeleteConfirmation kDeleteOkCancel{QStringLiteral("您确定要删除这条记录吗？"),
                                         MsgButtons::OkCancel, MsgIcon::Critical,
                                         QStringLiteral("删除"), MsgResult::Cancel};

constexpr int kStatusBarTwips = 330;

} // namespace

// 专题: the pattern the other two members differ from.
const RecordEditorDesign& topicEditorDesign() {
    static const RecordEditorDesign d = [] {
        RecordEditorDesign d;
        d.name = QStringLiteral("frmcaozuo");
        d.caption = QStringLiteral("步步为营           --添加、编辑历史专题复习材料--");
        d.window = {2430, 1485, 8130, 6600};
        d.table = QStringLiteral("专题");
        d.returnsTo = QStringLiteral("Frmbbwy");
        d.headingName = QStringLiteral("Label1");
        d.headingText = QStringLiteral("添加、编辑历史专题复习材料");
        d.headingPlace = {780, 150, 3300, 330};
        d.navigatorPlace = {6150, 315, 1800, 285};
        d.fields = {
            {Kind::Line,
             QStringLiteral("Text11"),
             QStringLiteral("标题"),
             {975, 360, 3960, 300},
             QStringLiteral("输入专题文章标题"),
             QStringLiteral("Label21"),
             QStringLiteral("文章标题"),
             {135, 390, 810, 270},
             {},
             0,
             Qt::blue},
            {Kind::Combo,
             QStringLiteral("Combo1"),
             QStringLiteral("属性"),
             {975, 840, 2715, 300},
             QStringLiteral("选择或输入文章所属专题"),
             QStringLiteral("Label22"),
             QStringLiteral("所属专题"),
             {135, 870, 810, 270}},
            {Kind::Rich,
             QStringLiteral("RichTextBox1"),
             QStringLiteral("内容"),
             {125, 1575, 6150, 3510},
             QStringLiteral("在这里填写专题内容"),
             QStringLiteral("Label23"),
             QStringLiteral(
                 "内容（注意格式，利用键盘快捷键进行剪切、复制、粘贴、全选、撤消等操作）"),
             {135, 1290, 6300, 270},
             kCtrlKeys},
        };
        d.notes = {{QStringLiteral("Label2"),
                    QStringLiteral("（选择或输入文章所属专题）"),
                    {3780, 870, 2580, 270}}};
        d.comboItems = schema::topicNames();
        d.operations = {QStringLiteral("Frame2"),
                        true,
                        kOperationsBlue,
                        QStringLiteral("清空后添加新内容"),
                        QStringLiteral("删除该篇文章！"),
                        true};
        d.operationsPlace = {6435, 3180, 1500, 1905};
        d.addedCaption = QStringLiteral("添 加");
        d.addedTooltip = QStringLiteral("添加文章");
        d.checks = {{{QStringLiteral("标题"), QStringLiteral("内容")}, kIncompleteArticle},
                    {{QStringLiteral("属性")}, kNoTopic}};
        d.confirmDelete = kDeleteOkCancel;
        d.hintName = QStringLiteral("Label3");
        d.hintText =
            QStringLiteral("【首次添加请看好格式，点击清空按钮，填好相应内容，再点击添加即可！】");
        d.hintColor = Qt::blue;
        d.hintPlace = {6435, 1260, 1515, 1800};
        d.hintHiddenBy = QStringLiteral("Frame1");
        d.picturePlace = {6600, 150, 1140, 855};
        d.statusPanels = {{QStringLiteral("《砚舟书斋》"), QStringLiteral("《砚舟书斋》")},
                          {QStringLiteral("状态：正往《步步为营》添加专题复习材料...."),
                           QStringLiteral("状态：正往《步步为营》添加专题复习材料....")},
                          {QStringLiteral("稳扎稳打根基牢"), {}}};
        return d;
    }();
    return d;
}

const RecordEditorDesign& termEditorDesign() {
    static const RecordEditorDesign d = [] {
        RecordEditorDesign d = topicEditorDesign();
        d.name = QStringLiteral("Frmtjiamci");
        d.caption = QStringLiteral("步步为营：添加历史概念名词");
        d.window = {2490, 2235, 6345, 4830};
        d.backColor = kTermsBack;
        d.table = QStringLiteral("名词");
        d.headingName = QStringLiteral("Label1(1)");
        d.headingText = QStringLiteral("添加【历史概念名词】");
        d.headingPlace = {690, 180, 2250, 330};
        d.navigatorPlace = {4110, 150, 1800, 345};
        d.controlsInFrame = false;
        d.fields = {
            {Kind::Line,
             QStringLiteral("Text1(0)"),
             QStringLiteral("标题"),
             {720, 690, 2760, 300},
             {},
             QStringLiteral("Label2(0)"),
             QStringLiteral("标题"),
             {180, 720, 480, 270}},
            {Kind::Combo,
             QStringLiteral("Combo1"),
             QStringLiteral("属性"),
             {4080, 690, 1980, 300},
             {},
             QStringLiteral("Label2(1)"),
             QStringLiteral("属性"),
             {3600, 720, 480, 270}},
            {Kind::Text,
             QStringLiteral("Text1(1)"),
             QStringLiteral("内容"),
             {180, 1410, 4260, 2790},
             {},
             QStringLiteral("Label2(2)"),
             QStringLiteral("内容"),
             {180, 1140, 480, 270}},
        };
        d.notes = {};
        d.comboItems = schema::termTextbooks();
        d.operations = {QStringLiteral("Frame1"),
                        false,
                        kTermsButtons,
                        QStringLiteral("清空后添加新内容"),
                        QStringLiteral("删除该文章！"),
                        true};
        d.operationsPlace = {4590, 1080, 1470, 1860};
        d.addedCaption = QStringLiteral("确定添加");
        d.hintName = QStringLiteral("Label6");
        d.hintText = QStringLiteral(
            "【首次添加须看好格式，点击清空按钮，填好相应内容，再点击确定添加即可】");
        d.hintColor = kNavy;
        d.hintPlace = {4500, 2970, 1680, 1320};
        d.hintHiddenBy = QStringLiteral("Frame1");
        d.picturePlace = {3060, 45, 780, 585};
        d.pictureCloses = true;
        d.statusPanels = {};
        return d;
    }();
    return d;
}

const RecordEditorDesign& articleEditorDesign() {
    static const RecordEditorDesign d = [] {
        RecordEditorDesign d = topicEditorDesign();
        d.name = QStringLiteral("frmdgwytjia");
        d.caption = QStringLiteral("登高望远           －－添加编辑【中外古今纵横】文章－－");
        d.table = QStringLiteral("砚舟");
        d.returnsTo = QStringLiteral("Frmxue");
        d.headingText = QStringLiteral("添加【中外古今纵横】文章");
        d.navigatorPlace = {5400, 180, 1800, 285};
        d.fields = {
            {Kind::Line,
             QStringLiteral("txtFields(1)"),
             QStringLiteral("标题"),
             {735, 120, 5540, 300},
             {},
             QStringLiteral("lblLabels(1)"),
             QStringLiteral("标题："),
             {135, 150, 600, 270},
             {},
             255,
             kPurple},
            {Kind::Line,
             QStringLiteral("txtFields(2)"),
             QStringLiteral("作者"),
             {615, 510, 1500, 300},
             {},
             QStringLiteral("lblLabels(2)"),
             QStringLiteral("作者"),
             {135, 540, 480, 270},
             {},
             30},
            {Kind::Line,
             QStringLiteral("txtFields(3)"),
             QStringLiteral("来源"),
             {2835, 510, 1680, 300},
             {},
             QStringLiteral("lblLabels(3)"),
             QStringLiteral("来源："),
             {2235, 540, 600, 270},
             {},
             255},
            {Kind::Line,
             QStringLiteral("txtFields(4)"),
             QStringLiteral("更新"),
             {5115, 510, 1160, 300},
             {},
             QStringLiteral("lblLabels(4)"),
             QStringLiteral("时间"),
             {4635, 540, 480, 270}},
            {Kind::Rich,
             QStringLiteral("RichTextBox1"),
             QStringLiteral("内容"),
             {125, 1170, 6150, 3915},
             {},
             QStringLiteral("lblLabels(5)"),
             QStringLiteral(
                 "内容（注意格式，利用键盘组合键进行剪切、复制、粘贴、全选、撤消等操作）"),
             {135, 900, 6300, 270},
             kCtrlKeys},
        };
        d.notes = {};
        d.comboItems = {};
        d.operations.addTooltip = QStringLiteral("先清空再添加");
        d.operations.deleteTooltip = QStringLiteral("删除该篇文章！");
        d.operations.pointerOnAll = false;
        d.addedCaption = QStringLiteral("确定添加");
        d.addedTooltip = QStringLiteral("点击添加");
        d.checks = {{{QStringLiteral("标题"), QStringLiteral("作者"), QStringLiteral("来源"),
                      QStringLiteral("更新"), QStringLiteral("内容")},
                     QStringLiteral(" ^_^ 缺少文章标题、作者或其他！请务必输入完整！")}};
        d.confirmDelete = {QStringLiteral("删除后不可恢复,你确定要删除该题目吗？"),
                           MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("砚舟提示"),
                           MsgResult::No};
        d.hintText = QStringLiteral(
            "【首次添加请看好格式，点击清空按钮，填好相应内容，再点击确定添加即可】");
        d.hintHiddenBy = QStringLiteral("Frame2");
        d.statusPanels = {{QStringLiteral("《砚舟书斋》"), QStringLiteral("《砚舟书斋》")},
                          {QStringLiteral("状态：用户正往《登高望远》板块添加文章..."),
                           QStringLiteral("状态：用户正往《登高望远》板块添加文章...")},
                          {QStringLiteral("博览群书境界高"), {}}};
        return d;
    }();
    return d;
}

RecordEditor::RecordEditor(const RecordEditorDesign& design, QWidget* parent)
    : EditorWindow(design.name, parent), design_(design) {
    buildWindow();
    connect(Data1, &DataConnection::reposition, this, &RecordEditor::onReposition);
    // Every action may leave the record: edits are written as the connection leaves it.
    connect(Data1, &DataConnection::validate, this,
            [](DataConnection::Action, bool& save) { save = true; });
    connect(ops_.cmdAdd, &QPushButton::clicked, this, &RecordEditor::clearOrAdd);
    connect(ops_.cmdDelete, &QPushButton::clicked, this, &RecordEditor::deleteRecord);
    load();
}

RecordEditor::~RecordEditor() {
    closeConnection();
}

void RecordEditor::buildWindow() {
    setWindowTitle(design_.caption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Client area, twips.
    const int clientWidth = design_.window.width() - ui::kFrameAcross;
    const int clientHeight = design_.window.height() - ui::kFrameDown;
    ui::setOuterSize(this, design_.window.width(), design_.window.height());
    move(ui::px(design_.window.left()), ui::px(design_.window.top()));
    if (design_.backColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, design_.backColor);
        setPalette(p);
        setAutoFillBackground(true);
    }

    auto* picture =
        ui::ImageControl::make(this, QStringLiteral("Image1"),
                               ui::svgPicture(QStringLiteral(":/editors/inkstone.svg"), {64, 64}));
    picture->setCursor(Qt::ArrowCursor);
    ui::place(picture, 150, 60, 480, 480);
    QLabel* heading = ui::makeLabel(this, design_.headingName, design_.headingText);
    heading->setFont(headingFont());
    ui::setTextColor(heading, Qt::red);
    const QRect& h = design_.headingPlace;
    ui::place(heading, h.left(), h.top(), h.width(), h.height());

    auto* navigator = new ui::RecordNavigator(Data1, this);
    navigator->setObjectName(QStringLiteral("Data1"));
    const QRect& n = design_.navigatorPlace;
    ui::place(navigator, n.left(), n.top(), n.width(), n.height());

    const int statusTwips = design_.statusPanels.empty() ? 0 : kStatusBarTwips;
    QWidget* container = this;
    if (design_.controlsInFrame) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame1"));
        ui::place(frame, 0, 615, clientWidth, clientHeight - 615 - statusTwips);
        container = frame;
    }
    buildFields(container);

    const QRect& o = design_.operationsPlace;
    ops_ = buildOperations(container, design_.operations, o, design_.returnsTo);

    hint_ = ui::makeLabel(container, design_.hintName, design_.hintText);
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTextColor(hint_, design_.hintColor);
    const QRect& hp = design_.hintPlace;
    ui::place(hint_, hp.left(), hp.top(), hp.width(), hp.height());
    hint_->hide();

    auto* harvest =
        ui::ImageControl::make(container, QStringLiteral("Image2"),
                               ui::svgPicture(QStringLiteral(":/editors/harvest.svg"), {96, 72}),
                               QStringLiteral("耕耘的汗水和收获的果实成正比！"));
    const QRect& pp = design_.picturePlace;
    ui::place(harvest, pp.left(), pp.top(), pp.width(), pp.height());
    if (design_.pictureCloses)
        connect(harvest, &ui::ImageControl::clicked, this, &QWidget::close);
    else
        harvest->setCursor(Qt::ArrowCursor);
    // The hint is drawn over the picture where they share a place.
    hint_->raise();

    if (!design_.statusPanels.empty()) {
        auto* status = new ui::PanelStatusBar(this, design_.statusPanels);
        ui::place(status, 0, clientHeight - kStatusBarTwips, clientWidth, kStatusBarTwips);
    }
    buildHover(container);
}

void RecordEditor::buildFields(QWidget* container) {
    for (const FieldControlDesign& f : design_.fields) {
        QWidget* control = nullptr;
        switch (f.kind) {
        case Kind::Line: {
            auto* e = new ui::BoundLineEdit(Data1, f.field, container);
            if (f.maxChars > 0)
                ui::limitCharacters(e, f.maxChars);
            control = e;
            break;
        }
        case Kind::Combo: {
            auto* c = new ui::BoundComboBox(Data1, f.field, container);
            c->setMaxVisibleItems(13);
            control = c;
            break;
        }
        case Kind::Text: {
            auto* t = new ui::BoundTextEdit(Data1, f.field, container);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            control = t;
            break;
        }
        case Kind::Rich: {
            auto* r = new ui::BoundRichText(Data1, f.field, container);
            r->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            control = r;
            break;
        }
        }
        control->setObjectName(f.name);
        control->setToolTip(f.tooltip);
        if (f.textColor.isValid())
            ui::setTextColor(control, f.textColor);
        ui::place(control, f.place.left(), f.place.top(), f.place.width(), f.place.height());
        bound_.emplace_back(f.field, control);

        QLabel* label = ui::makeLabel(container, f.labelName, f.labelText);
        label->setToolTip(f.labelTooltip);
        ui::place(label, f.labelPlace.left(), f.labelPlace.top(), f.labelPlace.width(),
                  f.labelPlace.height());
    }
    for (const NoteDesign& n : design_.notes)
        ui::place(ui::makeLabel(container, n.name, n.text), n.place.left(), n.place.top(),
                  n.place.width(), n.place.height());
}

void RecordEditor::buildHover(QWidget* container) {
    hover_ = new ui::HoverGroup(this);
    QPointer<QLabel> hint = hint_;
    hover_->add(
        ops_.cmdAdd, [hint] { hint->show(); }, [hint] { hint->hide(); });
    auto* surface = design_.hintHiddenBy == container->objectName()
                        ? container
                        : container->findChild<QWidget*>(design_.hintHiddenBy);
    if (surface)
        hover_->addRestoreSurface(surface);
}

void RecordEditor::load() {
    if (auto* combo = findChild<QComboBox*>(design_.comboName);
        combo && !design_.comboItems.isEmpty()) {
        combo->addItems(design_.comboItems);
        combo->setEditText(design_.comboItems.first());
    }
    Data1->setDatabaseName(dataFile(schema::kMainFile));
    Data1->setRecordSource(design_.table);
    // The connection opens as loading finishes, on its first record.
    Data1->refresh();
    session_.blankFormIfNone();
    if (session_.showsBlankForm())
        showBlankFormLook();
}

QString RecordEditor::shownText(const QString& field) const {
    for (const auto& [name, control] : bound_) {
        if (name != field)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(control))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(control))
            return c->currentText();
        if (auto* t = qobject_cast<QPlainTextEdit*>(control))
            return t->toPlainText();
        if (auto* r = qobject_cast<QTextEdit*>(control))
            return r->toPlainText();
    }
    return {};
}

std::optional<QString> RecordEditor::incompleteMessage() const {
    return incompleteInput(design_.checks, [this](const QString& f) { return shownText(f); });
}

void RecordEditor::clearOrAdd() {
    if (const auto message = incompleteMessage()) {
        dialogs().messageBox(*message, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (!session_.startBlankForm()) {
        // A refused write has said why; a file that never opened says it now.
        if (!Data1->isOpen())
            dialogs().messageBox(dataErrorMessage(Data1->lastFailure().text), MsgButtons::Ok);
        return;
    }
    showBlankFormLook();
}

void RecordEditor::deleteRecord() {
    // Without a stored record shown there is nothing to delete, nor to ask about.
    if (!session_.showsStoredRecord())
        return;
    const DeleteConfirmation& c = design_.confirmDelete;
    if (dialogs().messageBox(c.text, c.buttons, c.icon, c.title) == c.keeps)
        return;
    if (session_.deleteAndMoveNext() == EditorSession::Deleted::Done && session_.showsBlankForm())
        showBlankFormLook();
}

// From the first blank form on, the button keeps the add caption until the
// window closes, whatever record the navigator then shows.
void RecordEditor::showBlankFormLook() {
    ops_.cmdAdd->setText(design_.addedCaption);
    ops_.cmdAdd->setToolTip(design_.addedTooltip);
}

void RecordEditor::onReposition() {
    setCursor(Qt::ArrowCursor);
    Data1->setCaption(positionCaption(Data1->absolutePosition()));
}

} // namespace yz::editors
