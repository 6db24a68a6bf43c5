#include "articlesearch.h"

#include "store/dataconnection.h"

namespace yz {
namespace {

struct ModeTexts {
    const char16_t* caption;
    const char16_t* field;
    const char16_t* statusPrefix;
    const char16_t* statusSuffix;
};

// In Option1 order.
constexpr ModeTexts kModes[kSearchModeCount] = {
    {u"按文章标题", u"标题", u"查找标题为《", u" 》的文章"},
    {u"按文章序号", u"序号", u"查找序号为《", u"》的文章"},
    {u"按文章内容", u"内容", u"查找内容含《", u"》的文章"},
    {u"按文章作者", u"作者", u"查找作者为《", u"》的文章"},
};

const ModeTexts& texts(SearchMode mode) {
    return kModes[int(mode)];
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

} // namespace

bool offersMode(SearchCollection collection, SearchMode mode) {
    return collection == SearchCollection::Articles || mode == SearchMode::Title ||
           mode == SearchMode::Content;
}

QString modeCaption(SearchMode mode) {
    return QString::fromUtf16(texts(mode).caption);
}

QString modeEcho(SearchMode mode) {
    return QStringLiteral("你选择的查找方式是: ") + modeCaption(mode);
}

QString keywordEcho(const QString& typed) {
    return QStringLiteral("输入的关键字是:") + typed;
}

QString searchKeyword(const QString& typed) {
    qsizetype from = 0, to = typed.size();
    while (from < to && isBlank(typed.at(from)))
        ++from;
    while (to > from && isBlank(typed.at(to - 1)))
        --to;
    return typed.mid(from, to - from);
}

QString findCriterion(SearchMode mode, const QString& typed) {
    const QString keyword = searchKeyword(typed);
    const QString pattern =
        mode == SearchMode::Content ? QLatin1Char('*') + keyword + QLatin1Char('*') : keyword;
    return QString::fromUtf16(texts(mode).field) + QStringLiteral(" like '") + pattern +
           QLatin1Char('\'');
}

QString searchStatus(SearchMode mode, const QString& typed) {
    return QString::fromUtf16(texts(mode).statusPrefix) + typed +
           QString::fromUtf16(texts(mode).statusSuffix);
}

SearchInputFault checkSearchInput(const SearchInput& input) {
    if (!input.collection)
        return SearchInputFault::NoCollection;
    if (!input.mode || !offersMode(*input.collection, *input.mode))
        return SearchInputFault::NoMode;
    if (searchKeyword(input.typed).isEmpty())
        return SearchInputFault::NoKeyword;
    return SearchInputFault::None;
}

QString inputFaultMessage(SearchInputFault fault) {
    switch (fault) {
    case SearchInputFault::NoCollection:
        return QStringLiteral("^_^ 请你首先选择查询板块！");
    case SearchInputFault::NoMode:
        return QStringLiteral("^_^ 请你选择查询方式！");
    case SearchInputFault::NoKeyword:
        return QStringLiteral("^_^ 请你输入查询内容！");
    case SearchInputFault::None:
        break;
    }
    return {};
}

FindOutcome findArticle(DataConnection& data, SearchMode mode, const QString& typed) {
    if (!data.isOpen() && !data.refresh())
        return FindOutcome::Failed;
    // A find that fails says so through the error event only; its answer
    // alone reads like no match.
    bool failed = false;
    const QMetaObject::Connection watch =
        QObject::connect(&data, &DataConnection::error, [&failed] { failed = true; });
    const bool found = data.findFirst(findCriterion(mode, typed)) && !data.noMatch();
    QObject::disconnect(watch);
    if (found)
        return FindOutcome::Found;
    return failed ? FindOutcome::Failed : FindOutcome::NotFound;
}

SearchLook searchLook(SearchStep step) {
    SearchLook look;
    switch (step) {
    case SearchStep::Load:
        // The compact form: the result area lies below the window's edge.
        look.size = FormSize{8220, 2400};
        look.result = false;
        look.echo = false;
        break;
    case SearchStep::ModeChosen:
        look.size = FormSize{8200, 7080};
        look.echo = true;
        break;
    case SearchStep::Found:
        look.result = true;
        break;
    case SearchStep::NotFound:
        look.size = FormSize{8200, 2600};
        look.result = false;
        look.echo = false;
        look.resetInputs = true;
        look.focusKeyword = true;
        break;
    case SearchStep::Cleared:
        look.size = FormSize{8200, 2400};
        look.result = false;
        look.echo = false;
        look.resetInputs = true;
        look.idleStatus = true;
        break;
    }
    return look;
}

} // namespace yz
