// Renders the piano bar's four note samples (F#2, F#3, F#4, F#5) from a
// General MIDI soundfont with fluidsynth, and writes them as stereo
// 44100 Hz 16-bit WAV files.
//
//   apt-get install fluidsynth fluid-soundfont-gm
//   make_piano_samples /usr/bin/fluidsynth /usr/share/sounds/sf2/FluidR3_GM.sf2 resources/binary/piano
//
// FluidR3_GM (Debian package fluid-soundfont-gm) is MIT licensed. Reverb and
// chorus are off so the samples are dry; each sample starts at the note's
// onset and fades out over its last 0.3 s. Lower notes ring longer (7.9 s for
// F#2 down to 4.4 s for F#5), so a chord held on the bar keeps sounding.
#include <JuceHeader.h>

#include <cstdio>

namespace
{
    constexpr double outputRate = 44100.0;
    constexpr double fadeSeconds = 0.3;
    constexpr float peakLevel = 0.7f;

    struct Note
    {
        const char* file;
        int midiNote;
        double seconds;
    };

    const Note notes[] = {
        { "piano_Fs2.wav", 42, 7.9 },
        { "piano_Fs3.wav", 54, 6.7 },
        { "piano_Fs4.wav", 66, 5.5 },
        { "piano_Fs5.wav", 78, 4.4 },
    };

    bool writeMidiFile (const juce::File& file, int note, double noteSeconds)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        track.addEvent (juce::MidiMessage::programChange (1, 0), 0.0);
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
        // 120 bpm at 480 ticks per quarter: 960 ticks a second.
        track.addEvent (juce::MidiMessage::noteOff (1, note), noteSeconds * 960.0);
        track.addEvent (juce::MidiMessage::endOfTrack(), (noteSeconds + 0.5) * 960.0);
        track.updateMatchedPairs();

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && midi.writeTo (out, 0) && (out.flush(), out.getStatus().wasOk());
    }

    bool render (const juce::String& fluidsynth, const juce::String& soundfont, const juce::File& midi, const juce::File& wav)
    {
        juce::StringArray args { fluidsynth, "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "1.0",
                                 "-r", juce::String ((int) outputRate), "-T", "wav", "-O", "s16",
                                 "-F", wav.getFullPathName(), soundfont, midi.getFullPathName() };
        juce::ChildProcess process;
        if (! process.start (args, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
            return false;
        if (! process.waitForProcessToFinish (60000))
        {
            process.kill();
            return false;
        }
        return process.getExitCode() == 0 && wav.getSize() > 44;
    }

    bool convert (const juce::File& rendered, const juce::File& target, double noteSeconds)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (rendered.createInputStream().release(), true));
        if (reader == nullptr || reader->lengthInSamples <= 0 || std::abs (reader->sampleRate - outputRate) > 0.5)
            return false;

        juce::AudioBuffer<float> in ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&in, 0, in.getNumSamples(), 0, true, true);

        // Both channels as rendered; the sample starts where the note becomes
        // audible in either of them.
        const int channels = 2;
        juce::AudioBuffer<float> stereo (channels, in.getNumSamples());
        for (int ch = 0; ch < channels; ++ch)
            stereo.copyFrom (ch, 0, in, juce::jmin (ch, in.getNumChannels() - 1), 0, in.getNumSamples());
        const float peak = stereo.getMagnitude (0, stereo.getNumSamples());
        if (peak <= 0.0f)
            return false;
        auto level = [&] (int i) { return juce::jmax (std::abs (stereo.getSample (0, i)), std::abs (stereo.getSample (1, i))); };
        int onset = 0;
        while (onset < stereo.getNumSamples() && level (onset) < peak * 0.001f)
            ++onset;

        const int length = juce::jmin ((int) (noteSeconds * outputRate), stereo.getNumSamples() - onset);
        const int fade = (int) (fadeSeconds * outputRate);
        juce::AudioBuffer<float> out (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            out.copyFrom (ch, 0, stereo, ch, onset, length);
        out.applyGainRamp (length - fade, fade, 1.0f, 0.0f);
        out.applyGain (peakLevel / peak);

        target.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (target.createOutputStream().release());
        if (stream == nullptr)
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), outputRate, (unsigned int) channels, 16, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();
        return writer->writeFromAudioSampleBuffer (out, 0, length);
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s <fluidsynth executable> <soundfont .sf2> <output folder>\n", argv[0]);
        return 2;
    }
    const juce::String fluidsynth (argv[1]), soundfont (argv[2]);
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    if (! juce::File::isAbsolutePath (fluidsynth) || ! juce::File (fluidsynth).existsAsFile() || ! juce::File (soundfont).existsAsFile())
    {
        std::fprintf (stderr, "fluidsynth must be given by absolute path, and the soundfont must exist\n");
        return 2;
    }

    juce::TemporaryFile midi (".mid"), rendered (".wav");
    for (const auto& note : notes)
    {
        const auto target = folder.getChildFile (note.file);
        if (! writeMidiFile (midi.getFile(), note.midiNote, note.seconds)
            || ! render (fluidsynth, soundfont, midi.getFile(), rendered.getFile())
            || ! convert (rendered.getFile(), target, note.seconds))
        {
            std::fprintf (stderr, "failed to make %s\n", target.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}
