#pragma once
// A speech double: records every call of every voice created from it and lets
// the test end the text being spoken, as the engine would when it finishes.

#include "speech.h"

#include <QMetaObject>

namespace yz::doubles {

class RecordingSpeech final : public Speech {
public:
    struct Call {
        QString text;
        int flags;
        bool operator==(const Call&) const = default;
    };
    struct Queued {
        int stream;
        QString text;
    };

    // The engine side: what every created voice lists, whether one can be made,
    // and the failures it starts with.
    QList<VoiceToken> voices;
    bool available = true;
    // Voices made by createVoice, in order; the test reaches them here.
    QList<std::shared_ptr<RecordingSpeech>> created;

    // One voice's record.
    QList<Call> calls;
    QList<int> ratesSet;
    QList<VoiceToken> voicesSet;
    // The text being spoken is the first; the rest wait.
    QList<Queued> queue;
    bool failGetVoices = false;
    bool failSpeak = false;

    std::shared_ptr<Speech> createVoice() override {
        if (!available)
            return nullptr;
        auto v = std::make_shared<RecordingSpeech>();
        v->voices = voices;
        v->failGetVoices = failGetVoices;
        v->failSpeak = failSpeak;
        created.append(v);
        return v;
    }

    int Rate() const override { return rate_; }
    bool setRate(int rate) override {
        if (rate < -10 || rate > 10)
            return false;
        ratesSet << rate;
        rate_ = rate;
        return true;
    }
    std::optional<VoiceTokens> GetVoices() const override {
        if (failGetVoices)
            return std::nullopt;
        return VoiceTokens(voices);
    }
    VoiceToken Voice() const override { return voice_; }
    bool setVoice(const VoiceToken& voice) override {
        voicesSet << voice;
        voice_ = voice;
        return true;
    }
    int Speak(const QString& text, int flags) override {
        calls.append({text, flags});
        if (failSpeak)
            return -1;
        if (flags & SVSFPurgeBeforeSpeak) {
            if (!queue.isEmpty()) {
                const int cut = queue.first().stream;
                queue.clear();
                QMetaObject::invokeMethod(
                    this, [this, cut] { emit EndStream(cut, 0); }, Qt::QueuedConnection);
            }
        }
        if (text.isEmpty())
            return 0;
        queue.append({++lastStream_, text});
        return lastStream_;
    }

    // Texts queued with Speak, in order (the purges and stops left out).
    QStringList spokenTexts() const {
        QStringList out;
        for (const Call& c : calls)
            if (!c.text.isEmpty())
                out << c.text;
        return out;
    }
    QStringList queuedTexts() const {
        QStringList out;
        for (const Queued& q : queue)
            out << q.text;
        return out;
    }
    // The engine has finished the text being spoken: reported at once, on this thread.
    bool finishCurrent() {
        if (queue.isEmpty())
            return false;
        const int stream = queue.takeFirst().stream;
        emit EndStream(stream, 0);
        return true;
    }

private:
    int rate_ = 0;
    VoiceToken voice_;
    int lastStream_ = 0;
};

} // namespace yz::doubles
