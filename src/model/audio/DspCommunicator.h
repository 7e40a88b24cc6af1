// Message-thread side of the command queue: turns playback-parameter,
// transport and audio-source changes into commands, posts them to the processor in order,
// keeps those that do not fit in an overflow list, and releases the commands
// the processor hands back.
#pragma once

#include "audio/AudioDataModel.h"
#include "rt/DspCommand.h"
#include "document/DspDataModel.h"
#include "document/TransportModel.h"

#include <deque>

class DspProcessor;

class DspCommunicator : public DspDataModel::Listener,
                        public TransportModel::Listener,
                        public AudioDataModel::Listener,
                        private juce::Timer
{
public:
    // The models are listened to when given; they must outlive the communicator.
    explicit DspCommunicator (DspProcessor& processor, AudioDataModel* audioModel = nullptr,
                              DspDataModel* dspModel = nullptr, TransportModel* transportModel = nullptr);
    ~DspCommunicator() override;

    void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void dspNextPassChanged (float speed, float pitchScale) override;

    void playheadJumped (double time, bool jumpPreview) override;
    void loopRegionChanged (juce::Range<float>& range) override;
    void loopInnerRegionChanged (juce::Range<float>& range) override;
    void loopingChanged (bool on) override;
    void loopCounterChanged (int count) override;
    void looperNumRepeatsChanged (int) override {}
    void playStateChanged (PlayState state) override;

    // A new song source resets the processor; the source itself arrives
    // with the player's set-source command.
    void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool, int, double) override;

    // Speed and pitch ratios from a song file may be anything; the processor
    // and the stretcher get a finite value within these limits.
    static constexpr float minimumRatio = 1.0f / 16.0f;
    static constexpr float maximumRatio = 16.0f;
    static float limitRatio (float ratio);

    // Message thread only.
    void postCommand (DspCommand::Ptr command);

    // Commands still waiting for room in the queue.
    size_t getNumWaiting() const { return overflow.size(); }

    // While set, a playhead jump is the audio's own (a loop pass noted in the
    // transport), not a seek: the processor is already there, and seeking it
    // to a position it has since played on would repeat a block and leave a gap.
    void setFollowingAudio (bool on) noexcept { followingAudio = on; }

    // True while a playhead jump sent to the processor has not been applied:
    // until then the processor's position is the one from before the jump.
    bool isJumpPending() const;

    void timerCallback() override;

    static constexpr int releasePeriodMs = 500;

private:
    bool flushOverflow();

    void postValue (int kind, float value, float value2 = 0.0f);

    DspProcessor& processor;
    AudioDataModel* audioModel = nullptr;
    DspDataModel* dspModel = nullptr;
    TransportModel* transportModel = nullptr;
    std::deque<DspCommand::Ptr> overflow;
    juce::uint32 jumpsPosted = 0;
    bool followingAudio = false;

    JUCE_DECLARE_NON_COPYABLE (DspCommunicator)
};
