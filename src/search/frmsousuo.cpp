#include "frmsousuo.h"
#include "openhit.h"
#include "searchservice.h"

#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

namespace yz::search {
namespace {

using ui::place;

// Outer size as the module windows beside it; client places in twips.
constexpr int kOuterWidth = 8130;
constexpr int kOuterHeight = 6600;
constexpr int kStatusHeight = 330;

const QString kIdleStatus = QStringLiteral("输入词语即可查找全部资料");
const QString kIdleSummary =
    QStringLiteral("查找范围：试题、名词、课程导学、专题、文章、古典名篇、名言、学法");

// Roles of a hit row: which kind and which hit of that kind.
constexpr int kKindRole = Qt::UserRole;
constexpr int kHitRole = Qt::UserRole + 1;

QString markedHtml(const Hit& hit) {
    QString html;
    int at = 0;
    for (const auto& [start, length] : hit.marks) {
        if (start < at)
            continue; // overlaps the one before
        html += hit.snippet.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background:#ffff80;color:#ff0000\">") +
                hit.snippet.mid(start, length).toHtmlEscaped() + QStringLiteral("</span>");
        at = start + length;
    }
    html += hit.snippet.mid(at).toHtmlEscaped();
    return html;
}

// A hit row: its title in the program's dark red, under it the line around
// the match with the match marked.
class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString html = index.data(Qt::UserRole + 2).toString();
        if (html.isEmpty())
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setDocumentMargin(1);
        doc.setHtml(html);
        doc.setTextWidth(opt.rect.width());
        painter->save();
        painter->translate(opt.rect.topLeft());
        painter->setClipRect(QRect(QPoint(), opt.rect.size()));
        QAbstractTextDocumentLayout::PaintContext ctx;
        doc.documentLayout()->draw(painter, ctx);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(Qt::UserRole + 2).toString().isEmpty())
            s.setHeight(option.fontMetrics.height() * 2 + 6);
        return s;
    }
};

} // namespace

Frmsousuo::Frmsousuo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frmsousuo"));
    setWindowTitle(QStringLiteral("砚舟书斋：全文搜索"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    ui::setOuterSize(this, kOuterWidth, kOuterHeight);
    build();
    service_ = &SearchService::shared();
    wire();
}

Frmsousuo::~Frmsousuo() {
    if (running_)
        service_->cancel();
}

void Frmsousuo::build() {
    Label1 = ui::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("关键字："));
    place(Label1, 150, 195, 900, 300);
    ui::setBold(Label1, true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("输入词语，几个词用空格隔开，全部含有才列出"));
    Text1->setMaxLength(1000);
    ui::setTextColor(Text1, Qt::red);
    place(Text1, 1050, 135, 4860, 390);
    Command1 = ui::makeButton(this, QStringLiteral("Command1"), QStringLiteral("清 空"),
                              QStringLiteral("再次查找"));
    place(Command1, 6060, 120, 900, 420);
    Command2 = ui::makeButton(this, QStringLiteral("Command2"), QStringLiteral("关 闭"),
                              QStringLiteral("结束查找"));
    place(Command2, 7020, 120, 900, 420);

    Label2 = ui::makeLabel(this, QStringLiteral("Label2"), kIdleSummary);
    ui::setTextColor(Label2, QColor(0, 0, 192));
    place(Label2, 150, 660, 7770, 300);

    List1 = new QTreeWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setHeaderHidden(true);
    List1->setColumnCount(1);
    List1->setRootIsDecorated(true);
    List1->setUniformRowHeights(false);
    List1->setItemDelegate(new HitDelegate(List1));
    List1->setToolTip(QStringLiteral("双击或回车打开"));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(List1, 150, 1020, 7770, 6120 - kStatusHeight - 1020 - 90);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kPause);

    StatusBar1 = new ui::PanelStatusBar(this, {{QStringLiteral("《砚舟书斋》"), {}},
                                               {kIdleStatus, {}},
                                               {QStringLiteral("全文搜索"), {}}});
    StatusBar1->setGeometry(0, height() - ui::px(kStatusHeight), width(), ui::px(kStatusHeight));
}

void Frmsousuo::wire() {
    connect(Text1, &QLineEdit::textChanged, this, [this] { Timer1->start(); });
    connect(Text1, &QLineEdit::returnPressed, this, &Frmsousuo::searchNow);
    connect(Timer1, &QTimer::timeout, this, &Frmsousuo::searchNow);
    connect(Command1, &QPushButton::clicked, this, [this] {
        Text1->clear();
        searchNow();
        Text1->setFocus();
    });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(List1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { open(item); });
    connect(service_, &SearchService::hitsFound, this, &Frmsousuo::addHits);
    connect(service_, &SearchService::searchFinished, this, &Frmsousuo::finished);
    connect(service_, &SearchService::indexing, this, [this](bool running) {
        if (running)
            setStatus(QStringLiteral("正在整理资料索引，请稍候……"));
    });
    connect(service_, &SearchService::failed, this,
            [this](const QString& text) { setStatus(QStringLiteral("无法查找：") + text); });
    // A record written elsewhere: the list shown follows it.
    connect(service_, &SearchService::indexChanged, this, [this] {
        if (!searched_.isEmpty() && !running_ && isVisible())
            Timer1->start();
    });
    ui::setDefaultButtons(this, nullptr, Command2);
}

void Frmsousuo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Text1->setFocus();
    Text1->selectAll();
    // The index is checked against the material now, so the first search
    // finds it ready.
    service_->prepare();
}

QString Frmsousuo::statusText(int panel) const {
    return StatusBar1->text(panel);
}

void Frmsousuo::setStatus(const QString& text) {
    StatusBar1->setText(2, text);
}

int Frmsousuo::hitCount() const {
    int n = 0;
    for (int c : counts_)
        n += c;
    return n;
}

void Frmsousuo::clearHits() {
    for (auto& h : hits_)
        h.clear();
    counts_.fill(0);
    kindRows_.fill(nullptr);
    List1->clear();
}

void Frmsousuo::searchNow() {
    Timer1->stop();
    const QString typed = Text1->text();
    clearHits();
    searched_ = typed.trimmed();
    if (searched_.isEmpty()) {
        if (running_)
            service_->cancel();
        running_ = 0;
        Label2->setText(kIdleSummary);
        setStatus(kIdleStatus);
        return;
    }
    running_ = service_->search(typed);
    setStatus(QStringLiteral("正在查找“%1”……").arg(searched_));
}

QTreeWidgetItem* Frmsousuo::kindRow(Kind kind) {
    QTreeWidgetItem*& row = kindRows_[size_t(kind)];
    if (row)
        return row;
    row = new QTreeWidgetItem;
    row->setData(0, kKindRole, int(kind));
    row->setData(0, kHitRole, -1);
    QFont f = List1->font();
    f.setBold(true);
    row->setFont(0, f);
    row->setForeground(0, QColor(0, 128, 0));
    // In kind order among the kinds already listed.
    int at = 0;
    while (at < List1->topLevelItemCount() &&
           List1->topLevelItem(at)->data(0, kKindRole).toInt() < int(kind))
        ++at;
    List1->insertTopLevelItem(at, row);
    row->setExpanded(true);
    return row;
}

void Frmsousuo::addHits(int search, const std::vector<Hit>& hits, const Counts& counts) {
    if (search != running_)
        return;
    counts_ = counts;
    for (const Hit& h : hits) {
        auto& list = hits_[size_t(h.kind)];
        if (int(list.size()) >= kListedPerKind)
            continue;
        list.push_back(h);
        auto* item = new QTreeWidgetItem(kindRow(h.kind));
        item->setData(0, kKindRole, int(h.kind));
        item->setData(0, kHitRole, int(list.size()) - 1);
        item->setText(0, h.title);
        item->setToolTip(0, h.title);
        item->setData(0, Qt::UserRole + 2,
                      QStringLiteral("<b style=\"color:#c00000\">%1</b><br>%2")
                          .arg(h.title.toHtmlEscaped(), markedHtml(h)));
    }
    showCounts();
    if (!List1->currentItem() && List1->topLevelItemCount())
        List1->setCurrentItem(List1->topLevelItem(0)->child(0));
}

void Frmsousuo::showCounts() {
    QStringList parts;
    for (int k = 0; k < kKinds; ++k) {
        const int n = counts_[size_t(k)];
        if (!n)
            continue;
        parts << QStringLiteral("%1 %2").arg(kindName(Kind(k))).arg(n);
        if (QTreeWidgetItem* row = kindRows_[size_t(k)])
            row->setText(0, n > kListedPerKind
                                ? QStringLiteral("%1（%2 条，列出前 %3 条）")
                                      .arg(kindName(Kind(k)))
                                      .arg(n)
                                      .arg(kListedPerKind)
                                : QStringLiteral("%1（%2 条）").arg(kindName(Kind(k))).arg(n));
    }
    Label2->setText(parts.isEmpty() ? QString()
                                    : QStringLiteral("共 %1 条：").arg(hitCount()) +
                                          parts.join(QStringLiteral("，")));
}

void Frmsousuo::finished(int search, bool complete) {
    if (search != running_)
        return;
    running_ = 0;
    if (!complete)
        return;
    if (hitCount() == 0) {
        Label2->setText(QStringLiteral("没有找到含“%1”的资料").arg(searched_));
        setStatus(QStringLiteral("对不起，没有找到“%1”").arg(searched_));
    } else {
        setStatus(QStringLiteral("“%1”：找到 %2 条").arg(searched_).arg(hitCount()));
    }
}

void Frmsousuo::open(QTreeWidgetItem* item) {
    if (!item || item->data(0, kHitRole).toInt() < 0)
        return;
    const auto kind = Kind(item->data(0, kKindRole).toInt());
    const int i = item->data(0, kHitRole).toInt();
    const auto& list = hits_[size_t(kind)];
    if (i >= int(list.size()))
        return;
    const Hit hit = list[size_t(i)];
    const Opened o = openHit(hit);
    if (!o.note.isEmpty())
        setStatus(o.note);
    else if (!o.window)
        setStatus(QStringLiteral("本版本没有显示该资料的窗口"));
    else if (!o.onRecord)
        setStatus(QStringLiteral("该资料已不在原处，可能已被删除"));
    else
        setStatus(QStringLiteral("已打开：") + hit.title);
}

} // namespace yz::search
