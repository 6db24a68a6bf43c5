#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace yz {
namespace {

// The look each interface font has, and the installed families that come
// closest to it, in order of preference. Brush styles (楷, 行楷, 隶, 仿宋) are
// closest to a serif CJK face when no brush family is installed.
enum class Look { Serif, Brush, Sans };

struct Name {
    const char16_t* name;
    Look look;
};

constexpr Name kNames[] = {
    {u"宋体", Look::Serif},        {u"新宋体", Look::Serif},
    {u"SimSun", Look::Serif},      {u"NSimSun", Look::Serif},
    {u"华文宋体", Look::Serif},    {u"STSong", Look::Serif},
    {u"楷体_GB2312", Look::Brush}, {u"楷体", Look::Brush},
    {u"KaiTi", Look::Brush},       {u"KaiTi_GB2312", Look::Brush},
    {u"华文楷体", Look::Brush},    {u"STKaiti", Look::Brush},
    {u"华文行楷", Look::Brush},    {u"STXingkai", Look::Brush},
    {u"华文新魏", Look::Brush},    {u"隶书", Look::Brush},
    {u"LiSu", Look::Brush},        {u"华文隶书", Look::Brush},
    {u"仿宋_GB2312", Look::Brush}, {u"仿宋", Look::Brush},
    {u"FangSong", Look::Brush},    {u"FangSong_GB2312", Look::Brush},
    {u"华文仿宋", Look::Brush},    {u"STFangsong", Look::Brush},
    {u"黑体", Look::Sans},         {u"SimHei", Look::Sans},
    {u"幼圆", Look::Sans},         {u"YouYuan", Look::Sans},
    {u"微软雅黑", Look::Sans},     {u"Microsoft YaHei", Look::Sans},
    {u"华文细黑", Look::Sans},     {u"STXihei", Look::Sans},
    {u"华文中宋", Look::Serif},
};

QStringList candidates(Look look) {
    const QStringList serif = {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN",
                               "Noto Serif SC"};
    const QStringList brush = {"AR PL UKai CN", "AR PL KaitiM GB", "TW-Kai", "LXGW WenKai"};
    const QStringList sans = {"Noto Sans CJK SC",  "Source Han Sans SC", "WenQuanYi Micro Hei",
                              "WenQuanYi Zen Hei", "Noto Sans SC",       "Droid Sans Fallback"};
    switch (look) {
    case Look::Serif:
        return serif + sans;
    case Look::Brush:
        return brush + serif + sans;
    case Look::Sans:
        return sans + serif;
    }
    return {};
}

// Each hasFamily() is a fontconfig alias lookup, and the same dozen candidates
// stand behind every name: at start each family is asked once.
class InstalledFamilies {
public:
    bool has(const QString& family) {
        auto it = known_.constFind(family);
        if (it == known_.cend())
            it = known_.insert(family, QFontDatabase::hasFamily(family));
        return *it;
    }

private:
    QHash<QString, bool> known_;
};

QStringList substitutes(const QString& chineseName, InstalledFamilies& installedFamilies) {
    for (const Name& n : kNames) {
        if (chineseName != QStringView(n.name))
            continue;
        QStringList installed;
        for (const QString& family : candidates(n.look))
            if (installedFamilies.has(family))
                installed << family;
        return installed;
    }
    return {};
}

} // namespace

QStringList fontSubstitutes(const QString& chineseName) {
    InstalledFamilies installed;
    return substitutes(chineseName, installed);
}

void installFontSubstitutions() {
    static bool done = false;
    if (done)
        return;
    done = true;
    InstalledFamilies installed;
    for (const Name& n : kNames) {
        const QString name = QString::fromUtf16(n.name);
        if (installed.has(name))
            continue;
        const QStringList found = substitutes(name, installed);
        if (!found.isEmpty())
            QFont::insertSubstitutions(name, found);
    }
}

} // namespace yz
