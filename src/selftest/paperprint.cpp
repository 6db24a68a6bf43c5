#include "paperprint.h"

#include "ui/controls.h"
#include "ui/twips.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace yz::selftest {
namespace {

// Points: body text, part headings and the title.
constexpr qreal kBodyPoints = 11;
constexpr qreal kHeadingPoints = 12;
constexpr qreal kTitlePoints = 16;
// Lines of answer space under a material or an essay question.
constexpr int kMaterialLines = 8;
constexpr int kEssayLines = 10;
// A material or essay question up to this many characters stays on one page;
// a longer one may run on to the next.
constexpr int kShortQuestion = 400;

QFont bodyFont() {
    return QFont(QStringLiteral("宋体"), int(kBodyPoints));
}

// A question's lines kept together in one block: the engine's line
// separator inside, so that the layout moves the block whole.
QString oneBlock(const QString& text) {
    QString t = text.trimmed();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

class Writer {
public:
    explicit Writer(QTextDocument& doc) : doc_(doc), cursor_(&doc) {
        doc_.setDefaultFont(bodyFont());
        doc_.setDocumentMargin(0);
    }
    void title(const QString& text) {
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        b.setBottomMargin(10);
        QTextCharFormat c;
        c.setFont(QFont(QStringLiteral("黑体"), int(kTitlePoints)));
        block(b, c, text);
    }
    void heading(const QString& text) {
        QTextBlockFormat b;
        b.setTopMargin(10);
        b.setBottomMargin(4);
        b.setNonBreakableLines(true);
        b.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        QTextCharFormat c;
        c.setFont(QFont(QStringLiteral("黑体"), int(kHeadingPoints)));
        block(b, c, text);
    }
    void paragraph(const QString& text, bool keepTogether, qreal below = 6) {
        QTextBlockFormat b;
        b.setBottomMargin(below);
        b.setNonBreakableLines(keepTogether);
        QTextCharFormat c;
        c.setFont(bodyFont());
        block(b, c, text);
    }
    void answerSpace(int lines) {
        QTextBlockFormat b;
        b.setBottomMargin(8);
        QTextCharFormat c;
        c.setFont(bodyFont());
        QStringList rows(lines, QString());
        rows.first() = QStringLiteral("答：");
        block(b, c, rows.join(QChar::LineSeparator));
    }

private:
    void block(const QTextBlockFormat& b, const QTextCharFormat& c, const QString& text) {
        if (first_)
            cursor_.setBlockFormat(b);
        else
            cursor_.insertBlock(b);
        first_ = false;
        cursor_.setCharFormat(c);
        cursor_.insertText(text, c);
    }
    QTextDocument& doc_;
    QTextCursor cursor_;
    bool first_ = true;
};

// The parts in print order, each with its questions.
std::vector<std::vector<const PaperQuestion*>> parts(const std::vector<PaperQuestion>& questions) {
    std::vector<std::vector<const PaperQuestion*>> out(kQuestionTables.size());
    for (const PaperQuestion& q : questions)
        out[size_t(q.kind)].push_back(&q);
    std::erase_if(out, [](const auto& p) { return p.empty(); });
    return out;
}

// Where the pages of a document begin and end (document pixels). A block
// that keeps its lines together and fits on a page goes to the next page
// whole when it does not fit on this one; any other block is cut between two
// of its lines.
std::vector<std::pair<qreal, qreal>> pageSlices(QTextDocument& doc, qreal pageHeight) {
    std::vector<std::pair<qreal, qreal>> slices;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    qreal pageTop = 0;
    const auto breakAt = [&](qreal y) {
        if (y > pageTop) {
            slices.emplace_back(pageTop, y);
            pageTop = y;
        }
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        if (r.bottom() - pageTop <= pageHeight)
            continue;
        if (b.blockFormat().nonBreakableLines() && r.height() <= pageHeight) {
            breakAt(r.top());
            continue;
        }
        const QTextLayout* lines = b.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // The layout stands where the block does, in document pixels.
            const qreal top = lines->position().y() + line.y();
            if (top + line.height() - pageTop > pageHeight)
                breakAt(top);
        }
    }
    slices.emplace_back(pageTop, std::max(pageTop, layout->documentSize().height()));
    return slices;
}

// Draws the pages of one document; numbering goes on from `pageNumber`.
void drawPages(QPrinter& printer, QPainter& painter, QTextDocument& doc, const QRectF& body,
               qreal footerTop, const QString& footer, int& pageNumber, bool& firstPage) {
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setTextWidth(body.width());
    const auto slices = pageSlices(doc, body.height());
    const int pages = int(slices.size());
    for (int p = 0; p < pages; ++p) {
        const auto [top, bottom] = slices[size_t(p)];
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        ++pageNumber;
        // Line by line: each line lies wholly on one page, and a line of
        // another page is not even drawn clipped, so that the PDF's text
        // holds each line once.
        painter.save();
        painter.translate(body.left(), body.top() - top);
        painter.setPen(Qt::black);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* lines = b.layout();
            const QPointF at = lines->position();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const qreal y = at.y() + line.y();
                if (y >= top - 0.5 && y + line.height() <= bottom + 0.5)
                    line.draw(&painter, at);
            }
        }
        painter.restore();
        painter.setFont(QFont(QStringLiteral("宋体"), 9));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(body.left(), footerTop, body.width(), body.height()),
                         Qt::AlignHCenter | Qt::AlignTop, footer.arg(p + 1).arg(pages));
    }
}

} // namespace

PaperDocuments paperDocuments(const QString& title, const std::vector<PaperQuestion>& questions) {
    PaperDocuments d{std::make_unique<QTextDocument>(), std::make_unique<QTextDocument>()};
    Writer paper(*d.paper);
    paper.title(title);
    paper.paragraph(QStringLiteral("姓名：____________    班级：____________    得分：________"),
                    true, 10);
    Writer key(*d.key);
    key.title(title + QStringLiteral(" · 参考答案"));
    int number = 0;
    int part = 0;
    for (const auto& p : parts(questions)) {
        const int kind = p.front()->kind;
        paper.heading(partHeading(part, kind, int(p.size())));
        key.heading(partHeading(part, kind, int(p.size())));
        for (const PaperQuestion* q : p) {
            ++number;
            const QString text = QStringLiteral("%1. ").arg(number) + oneBlock(q->content);
            // A multiple-choice question and a short one stay on one page with
            // their options; a long material may run on.
            paper.paragraph(text, kind == 0 || q->content.size() <= kShortQuestion);
            if (kind != 0)
                paper.answerSpace(kind == 1 ? kMaterialLines : kEssayLines);
            QString answer = QStringLiteral("%1. ").arg(number) + oneBlock(q->answer);
            if (!q->explanation.isEmpty())
                answer +=
                    QChar::LineSeparator + QStringLiteral("解析：") + oneBlock(q->explanation);
            key.paragraph(answer, kind == 0);
        }
        ++part;
    }
    return d;
}

// The key begins on a new page, and when both sides of the paper are printed,
// on a new sheet: an odd number of question pages gets a blank page after it.
int printPaper(QPrinter& printer, const QString& title,
               const std::vector<PaperQuestion>& questions) {
    PaperDocuments docs = paperDocuments(title, questions);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal footerHeight = printer.resolution() * 0.4; // 0.4 inch
    const QRectF body(0, 0, page.width(), page.height() - footerHeight);
    const qreal footerTop = body.bottom() + footerHeight * 0.3;
    int pageNumber = 0;
    bool firstPage = true;
    drawPages(printer, painter, *docs.paper, body, footerTop,
              QStringLiteral("试卷  第 %1 页  共 %2 页"), pageNumber, firstPage);
    if (printer.duplex() != QPrinter::DuplexNone && pageNumber % 2 == 1) {
        printer.newPage();
        ++pageNumber;
        painter.setFont(QFont(QStringLiteral("宋体"), 9));
        painter.drawText(QRectF(body.left(), footerTop, body.width(), footerHeight),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("（本页空白）"));
    }
    drawPages(printer, painter, *docs.key, body, footerTop,
              QStringLiteral("参考答案  第 %1 页  共 %2 页"), pageNumber, firstPage);
    painter.end();
    return pageNumber;
}

PaperDialog::PaperDialog(const QString& selectionText, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frmdayin"));
    setWindowTitle(QStringLiteral("百炼成钢          ★打印测试卷★"));
    auto* what = ui::makeLabel(this, QStringLiteral("Label1"), selectionText);
    what->setWordWrap(true);
    ui::place(what, 120, 120, 4200, 540);
    static const char* names[] = {"Spinxuanze", "Spincailiao", "Spinwenda"};
    for (int i = 0; i < 3; ++i) {
        ui::place(ui::makeLabel(this, QStringLiteral("Label%1").arg(i + 2),
                                kQuestionTables[size_t(i)] + QStringLiteral("题数：")),
                  240, 780 + i * 420, 1200, 330);
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(names[i]));
        s->setRange(0, 100);
        s->setValue(i == 0 ? 10 : 1);
        ui::place(s, 1500, 750 + i * 420, 1050, 360);
        spins_[size_t(i)] = s;
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    auto* print = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("Cmddayin"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Cmdquxiao"));
    ui::place(buttons, 120, 2130, 4200, 450);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(ui::twipsRect(0, 0, 4440, 2700).size());
}

std::array<int, 3> PaperDialog::counts() const {
    return {spins_[0]->value(), spins_[1]->value(), spins_[2]->value()};
}

void PaperDialog::setCounts(const std::array<int, 3>& counts) {
    for (size_t i = 0; i < 3; ++i)
        spins_[i]->setValue(counts[i]);
}

} // namespace yz::selftest
