// Renders the piano bar's four note samples (F#2, F#3, F#4, F#5) from a
// General MIDI soundfont with fluidsynth, and writes them as short mono
// 22050 Hz 16-bit WAV files.
//
//   apt-get install fluidsynth fluid-soundfont-gm
//   make_piano_samples /usr/bin/fluidsynth /usr/share/sounds/sf2/FluidR3_GM.sf2 resources/binary/piano
//
// FluidR3_GM (Debian package fluid-soundfont-gm) is MIT licensed. Reverb and
// chorus are off so the samples are dry; each sample starts at the note's
// onset, lasts 2.5 s and fades out over its last 0.3 s.
#include <JuceHeader.h>

#include <cstdio>

namespace
{
    constexpr double outputRate = 22050.0;
    constexpr double noteSeconds = 2.5;
    constexpr double fadeSeconds = 0.3;
    constexpr float peakLevel = 0.7f;

    struct Note
    {
        const char* file;
        int midiNote;
    };

    const Note notes[] = {
        { "piano_Fs2.wav", 42 },
        { "piano_Fs3.wav", 54 },
        { "piano_Fs4.wav", 66 },
        { "piano_Fs5.wav", 78 },
    };

    bool writeMidiFile (const juce::File& file, int note)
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

    bool convert (const juce::File& rendered, const juce::File& target)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (rendered.createInputStream().release(), true));
        if (reader == nullptr || reader->lengthInSamples <= 0 || std::abs (reader->sampleRate - outputRate) > 0.5)
            return false;

        juce::AudioBuffer<float> in ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&in, 0, in.getNumSamples(), 0, true, true);

        // Mono mix; the sample starts where the note becomes audible.
        juce::AudioBuffer<float> mono (1, in.getNumSamples());
        mono.clear();
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
            mono.addFrom (0, 0, in, ch, 0, in.getNumSamples(), 1.0f / (float) in.getNumChannels());
        const float peak = mono.getMagnitude (0, 0, mono.getNumSamples());
        if (peak <= 0.0f)
            return false;
        int onset = 0;
        while (onset < mono.getNumSamples() && std::abs (mono.getSample (0, onset)) < peak * 0.001f)
            ++onset;

        const int length = juce::jmin ((int) (noteSeconds * outputRate), mono.getNumSamples() - onset);
        const int fade = (int) (fadeSeconds * outputRate);
        juce::AudioBuffer<float> out (1, length);
        out.copyFrom (0, 0, mono, 0, onset, length);
        out.applyGainRamp (0, length - fade, fade, 1.0f, 0.0f);
        out.applyGain (peakLevel / peak);

        target.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (target.createOutputStream().release());
        if (stream == nullptr)
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), outputRate, 1, 16, {}, 0));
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
        if (! writeMidiFile (midi.getFile(), note.midiNote)
            || ! render (fluidsynth, soundfont, midi.getFile(), rendered.getFile())
            || ! convert (rendered.getFile(), target))
        {
            std::fprintf (stderr, "failed to make %s\n", target.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}
