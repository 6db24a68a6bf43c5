#include "speech.h"
#include "services.h"

namespace yz {

// Language tags follow BCP 47 as the engines report them: Mandarin is "cmn"
// (or "zh-cmn"), and every Chinese language is either "zh" or a "zh-" subtag,
// or one of the separate codes for Mandarin, Cantonese and Hakka.
bool VoiceToken::isMandarin() const {
    for (const QString& l : languages) {
        const QString tag = l.toLower();
        if (tag == u"cmn" || tag.startsWith(u"cmn-") || tag == u"zh-cmn" ||
            tag.startsWith(u"zh-cmn-"))
            return true;
    }
    return false;
}

bool VoiceToken::isChinese() const {
    for (const QString& l : languages) {
        const QString tag = l.toLower();
        if (tag == u"zh" || tag.startsWith(u"zh-"))
            return true;
        for (const char* code : {"cmn", "yue", "hak", "wuu", "nan", "gan", "hsn"})
            if (tag == QLatin1String(code) || tag.startsWith(QLatin1String(code) + u'-'))
                return true;
    }
    return false;
}

Speech& speech() {
    auto& slot = services().speech;
    if (!slot)
        slot = makeSpeech();
    return *slot;
}

} // namespace yz
