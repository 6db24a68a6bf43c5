#include "catalogue.h"

#include "store/schema.h"

namespace yz::search {
namespace {

QString field(const Values& v, const char16_t* name) {
    return v.value(QString::fromUtf16(name)).trimmed();
}

} // namespace

QString kindName(Kind kind) {
    static const QStringList names = {QStringLiteral("试题"),     QStringLiteral("名词"),
                                      QStringLiteral("课程导学"), QStringLiteral("专题"),
                                      QStringLiteral("文章"),     QStringLiteral("古典名篇"),
                                      QStringLiteral("名言"),     QStringLiteral("学法")};
    return names.value(int(kind));
}

const std::vector<Source>& sources() {
    static const std::vector<Source> all = [] {
        using namespace schema;
        std::vector<Source> s;
        const auto question = [](const QString& type) {
            return [type](const Values& v) {
                return QStringLiteral("%1 第%2题").arg(type, field(v, u"序号"));
            };
        };
        // The letter of a multiple-choice answer is no text to search for;
        // the explanation (from the companion table) is.
        s.push_back({Kind::Question,
                     kQuestionsFile,
                     QStringLiteral("选择题"),
                     {QStringLiteral("内容")},
                     question(QStringLiteral("选择题"))});
        s.push_back({Kind::Question,
                     kQuestionsFile,
                     QStringLiteral("材料题"),
                     {QStringLiteral("内容"), QStringLiteral("答案")},
                     question(QStringLiteral("材料题"))});
        s.push_back({Kind::Question,
                     kQuestionsFile,
                     QStringLiteral("问答题"),
                     {QStringLiteral("内容"), QStringLiteral("答案")},
                     question(QStringLiteral("问答题"))});
        s.push_back({Kind::Term,
                     kMainFile,
                     QStringLiteral("名词"),
                     {QStringLiteral("标题"), QStringLiteral("内容")},
                     [](const Values& v) { return field(v, u"标题"); }});
        for (const QString& book : courseGuideTables())
            s.push_back({Kind::CourseGuide,
                         kMainFile,
                         book,
                         {QStringLiteral("章节"), QStringLiteral("标题"), QStringLiteral("内容")},
                         [book](const Values& v) {
                             return QStringLiteral("《%1》%2").arg(book, field(v, u"章节"));
                         }});
        s.push_back({Kind::Topic,
                     kMainFile,
                     QStringLiteral("专题"),
                     {QStringLiteral("属性"), QStringLiteral("标题"), QStringLiteral("内容")},
                     [](const Values& v) {
                         const QString title = field(v, u"标题");
                         const QString topic = field(v, u"属性");
                         return title.isEmpty() || title == topic
                                    ? topic
                                    : QStringLiteral("%1：%2").arg(topic, title);
                     }});
        s.push_back({Kind::Article,
                     kMainFile,
                     QStringLiteral("砚舟"),
                     {QStringLiteral("标题"), QStringLiteral("作者"), QStringLiteral("来源"),
                      QStringLiteral("内容")},
                     [](const Values& v) { return field(v, u"标题"); }});
        s.push_back({Kind::Classic,
                     kClassicsFile,
                     QStringLiteral("古典名篇"),
                     {QStringLiteral("标题"), QStringLiteral("作者"), QStringLiteral("内容")},
                     [](const Values& v) { return field(v, u"标题"); }});
        s.push_back({Kind::Quotation,
                     kMainFile,
                     QStringLiteral("名言佳句"),
                     {QStringLiteral("类别"), QStringLiteral("内容")},
                     [](const Values& v) { return field(v, u"类别"); }});
        s.push_back({Kind::StudyMethod,
                     kMainFile,
                     QStringLiteral("学法考经"),
                     {QStringLiteral("标题"), QStringLiteral("内容")},
                     [](const Values& v) { return field(v, u"标题"); }});
        return s;
    }();
    return all;
}

const Source* findSource(const QString& file, const QString& table) {
    for (const Source& s : sources())
        if (s.file == file && s.table == table)
            return &s;
    return nullptr;
}

} // namespace yz::search
