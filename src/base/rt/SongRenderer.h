// Renders the song as it is heard at the current speed and pitch: the source
// through the time stretcher (at normal speed and pitch, the source itself),
// the outer loop repeating with only its inner region heard, the preview
// window after a preview jump, crossfades wherever the rendering changes, and
// a loop pass that starts with settings of its own. It renders in chunks that
// carry their song position and speed, so whoever plays them (ahead of time
// or at once) knows where each sample is in the song.
#pragma once

#include <JuceHeader.h>

#include "rt/ITimeStretcher.h"

#include <array>
#include <memory>

class SongRenderer
{
public:
    static constexpr int previewLength = 4410;
    // Samples over which a change of rendering fades from the old to the new.
    static constexpr int fadeLength = 256;
    // At a loop pass that starts with new settings: short, so the new pass is
    // in its settings from its first sample, and long enough not to click.
    static constexpr int passFadeLength = 64;

    // A second stretcher of the same kind (when the stretcher makes one)
    // renders a new start, such as a loop pass with other settings, while the
    // first fades out; without one the first starts again.
    explicit SongRenderer (std::unique_ptr<ITimeStretcher> stretcher);
    ~SongRenderer();

    // Not while rendering. Rendering starts afresh at the song position.
    void prepare (double sampleRate, int maxBlockSize, int songPosition);

    // Settings; each holds from the next rendered sample on.
    void swapSource (std::shared_ptr<juce::PositionableAudioSource>& newSource);
    void setSpeed (double newSpeed);
    void setPitchScale (float newPitchScale);
    void setLooping (bool on) { looping = on; }
    void setOuterRegion (int start, int end);
    void setInnerRegion (int start, int end);
    // Speed and pitch ratio of the next loop pass, from its first sample; 0
    // keeps that setting, both 0 (or negative) drop the plan.
    void setNextPass (float passSpeed, float passPitchScale);
    // Starts afresh at a song position, with no fade: a jump (a preview jump
    // repeats its window, starting afresh each time) or a reset.
    void cut (int songPosition, bool previewWindow);
    // Renders again from a song position (what was rendered is not played).
    void restartAt (int songPosition);
    // A preview jump to where the rendering is: the window from there repeats.
    void setPreview (bool on, int windowStart);

    // Renders up to maxFrames samples into left and right and returns how
    // many: 0 when there is nothing to render (no source, or past the end
    // without a loop). songPosition and heardSpeed describe the first sample:
    // sample i is at song position songPosition + i * heardSpeed.
    int render (float* left, float* right, int maxFrames, double& songPosition, double& heardSpeed);

    // The stretcher's setting from its best sound (0) down, for a machine
    // that cannot afford the best: the rendering fades over to a stretcher
    // prepared with it (which allocates: never on the audio thread).
    void setQualityLevel (int level);
    int getQualityLevel() const noexcept { return qualityLevel; }
    int getNumQualityLevels() const { return stretchers[0]->getNumQualityLevels(); }

    bool hasSource() const noexcept { return source != nullptr; }
    double getPosition() const noexcept { return pos; }
    ITimeStretcher& getStretcher (int index) { return *stretchers[(size_t) index]; }

private:
    enum class Route { fresh, direct, stretched };

    struct Region
    {
        bool active = false;
        int a = 0, b = 0, c = 0, d = 0;
        bool restartsOnWrap = false;
    };

    Region region() const noexcept;
    bool planDiffers() const noexcept;
    bool wantsDirect() const;
    void startAt (Route route, juce::int64 songPosition, int stretcherIndex);
    void renderRoute (Route route, float* left, float* right, int frames, bool withSettings);
    void produceStretched (ITimeStretcher& s, float* left, float* right, int frames);
    void readInput (int numSamples);
    void readSource (float* left, float* right, int numSamples);
    void resetStretcher (int index);
    void applySettingsTo (int index);

    std::array<std::unique_ptr<ITimeStretcher>, 2> stretchers;
    std::array<bool, 2> fed { false, false };
    std::array<float, 2> appliedSpeed { 1.0f, 1.0f };
    std::array<float, 2> appliedPitch { 1.0f, 1.0f };
    int current = 0;
    bool prepared = false;

    std::shared_ptr<juce::PositionableAudioSource> source;
    juce::int64 totalLength = 0;

    double speed = 1.0;
    float pitchScale = 1.0f;
    float planSpeed = 0.0f, planPitchScale = 0.0f;

    bool looping = false;
    int outerStart = 0, outerEnd = 0, innerStart = 0, innerEnd = 0;
    bool preview = false;
    int previewStart = 0;

    Route route = Route::fresh;
    double pos = 0.0;           // song position of the next rendered sample
    juce::int64 inPos = 0;      // next source sample read (the stretcher's input runs ahead)
    int discard = 0;            // stretcher output still to drop after priming
    bool inputWrapped = false;  // the stretcher's input has wrapped at the loop end this pass

    int maxFeed = 512;
    juce::dsp::ProcessSpec processSetup { 44100.0, 512, 2 };
    int qualityLevel = 0;
    juce::AudioBuffer<float> input, tail, scratch;

    JUCE_DECLARE_NON_COPYABLE (SongRenderer)
};
