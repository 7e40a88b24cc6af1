// The header of the waveform view. While the song plays from its stems it
// shows one row per stem, lined up with the view's stem lanes; rows resize,
// reorder, rename, solo, mute and hide their stems through the stems model.
#pragma once

#include "audio/SongAudioPlayer.h"
#include "stems/StemsDataModel.h"
#include "views/TrackHeader.h"
#include "views/stemTrackHeader.h"

#include <memory>
#include <vector>

class AudioDataModel;
class MarkerLabelSet;
class MultiMixer;
class WaveformView;

class AudioTrackHeader : public TrackHeader,
                         public StemsDataModel::Listener,
                         public SongAudioPlayer::Listener
{
public:
    static constexpr int titleStripHeight = 15;
    static constexpr juce::uint32 dropLineColour = 0xff32cd32;

    AudioTrackHeader (WaveformViewHost& host, const juce::String& title, StemsDataModel& stems, AudioDataModel& audio,
                      WaveformView* view);
    ~AudioTrackHeader() override;

    void rebuildStemHeaders (MultiMixer& mixer);
    void resetStemHeights();
    void refreshTrackColours() override;
    void editLabelSet() override;
    void moveStemBoundary (stemTrackHeader& row, int delta, bool fromTop);
    void updateDropIndex (const juce::MouseEvent& e);
    // Drop position for a point in the header's coordinates (-1: none).
    int dropIndexAt (juce::Point<int> p) const;
    void finishDrop();
    bool isStemOrderedBefore (int a, int b) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool opensMenuWithoutTrack() const override { return stemsShown; }

    // SongAudioPlayer::Listener
    void sourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool isStems) override;
    // StemsDataModel::Listener
    void stemMuteChanged (int index, bool muted) override;
    void stemSoloChanged (int index, bool soloed) override;
    void stemIgnoreChanged (int, bool) override;
    void stemOrderChanged() override;

    const std::vector<std::unique_ptr<stemTrackHeader>>& getStemHeaders() const noexcept { return stemHeaders; }
    // The rows' area and the pixels a channel gets in it (0 when none).
    juce::Rectangle<int> getStemArea() const;
    int getPixelsPerChannel() const;

    StemsDataModel* stemsModel = nullptr;
    AudioDataModel& audioModel;
    std::vector<std::unique_ptr<stemTrackHeader>> stemHeaders;
    std::shared_ptr<MarkerLabelSet> audioLabelSet;
    WaveformView* waveformView = nullptr;
    bool stemsShown = false;
    int totalStemChannels = 0;
    int dropIndex = -1;
    stemTrackHeader* draggedStemHeader = nullptr;

private:
    juce::Colour colourForName (const juce::String& name) const;
    void rebuildFromModel();
    void viewColoursChanged();
    SongAudioPlayer* player = nullptr;
};
