// tf_analyse: runs the application's analysis jobs on one audio file and writes
// their results beside each other, for measuring them against known answers.
//
//   tf_analyse [--only tuning,beats,chords,key,sections,stems,...] [--section-method fusion|reindex|chroma] [--beat-model FILE.onnx] [--stem-model FILE] AUDIO OUTDIR
//
// For AUDIO named NAME it writes OUTDIR/NAME.tuning (the reference frequency in
// Hz; 440 when the song gives no estimate), OUTDIR/NAME.beats (one beat a
// line: the time in seconds and the beat's number in its bar, 1 = downbeat; with
// the chords, the bars are those the chord changes give), OUTDIR/NAME.lab (start,
// end and chord label a line), OUTDIR/NAME.key (e.g. "A minor") and
// OUTDIR/NAME.sections (the section level shown by default, its starts on the
// bar lines as the application tidies them: start end label; --section-method
// picks the algorithm, "fusion" by default as in the application). Each output is
// written to a temporary file and renamed, so nothing partial is left. A
// recording that holds only silence or noise gets no file and exit status 3.
#include "beats/AnalysisAudioCheck.h"
#include "beats/AnalysisSteps.h"
#include "beats/BarPlacement.h"
#include "beats/SectionAnalysisInput.h"
#include "beats/BarsFromChordChanges.h"
#include "beats/BeatDetector.h"
#include "beats/DownbeatEstimator.h"
#include "harmony/ChordEstimatorJob.h"
#include "harmony/SectionDetectJob.h"
#include "harmony/TuningEstimatorJob.h"
#include "sections/SectionLsdJob.h"
#include "audio/AudioFileLoader.h"
#include "audio/FileAnalysisAudio.h"
#include "document/AppSettings.h"
#include "core/DataModelStore.h"
#include "core/FileSync.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "music/ChordNames.h"
#include "music/KeyFromChords.h"
#include "music/SectionsDataModel.h"
#include "stems/OnnxRuntimeTelemetry.h"
#include "stems/Tessera_Backend.h"

#include <algorithm>
#include <JuceHeader.h>

#include <charconv>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // The application's three section algorithms, as its analyzer panel names them.
    enum class SectionMethod
    {
        fusion,
        reindex,
        chroma
    };

    struct Options
    {
        std::set<std::string> only;
        SectionMethod sectionMethod = SectionMethod::fusion;
        juce::File audio, outDir, beatModel, stemModel;
    };

    // The song as the application's analysis chain leaves it: its bars and
    // time signatures, its estimated tuning, and the application's own job
    // steps on a pool of their own. The chords and sections are analysed
    // from these exactly as the application analyses them.
    struct SongModels
    {
        SongModels()
        {
            store.Add ("Bars", bars);
            store.Add ("TimeSignatures", timeSignatures);
            store.Add ("Chords", chords);
        }

        // The chords model's view of the application: its settings' defaults.
        struct ChordNeighbours : ChordsDataModel::Neighbours
        {
            double songLength() override { return seconds; }
            int chordNotationFormatSetting() override { return 0; }
            int simplifyChordsSetting() override { return 2; }
            double seconds = 0.0;
        } chordNeighbours;

        TimeSignatureDataModel timeSignatures;
        BeatsDataModel bars { timeSignatures };
        ChordsDataModel chords { chordNeighbours, nullptr };
        DataModelStore store;
        ProgressMonitoredThreadPool pool;
        AnalysisSteps steps = AnalysisSteps::application (pool, store);
    };

    // What every analysis gets: the analysis audio and the results of the
    // analyses before it.
    struct Song
    {
        std::shared_ptr<std::vector<double>> mono11k;
        double seconds = 0.0;
        juce::File audio, stemModel;
        juce::String name;
        juce::File outDir;
        std::shared_ptr<std::vector<double>> beats;
        int beatsPerBar = 4;
        int firstDownbeat = 0;
        SectionMethod sectionMethod = SectionMethod::fusion;
        double tuningHz = 440.0;
        float tuningOffset = 0.0f;
        bool tuningKnown = false;
        juce::ValueTree chords;
        bool barsFromChords = false;
        std::unique_ptr<SongModels> models = std::make_unique<SongModels>();
    };

    struct Analysis
    {
        std::string name;
        // Runs the analysis and writes its file; false with a message on failure.
        std::function<bool (Song&, std::string& error)> run;
    };

    // Runs the message loop until a job's answer has come.
    template <typename Status>
    void awaitAnswer (const std::optional<Status>& status)
    {
        while (! status.has_value())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    int fail (const std::string& message, int code = 1)
    {
        std::fprintf (stderr, "tf_analyse: %s\n", message.c_str());
        return code;
    }

    std::string fixed (double v, int decimals)
    {
        char buffer[64];
        auto [end, ec] = std::to_chars (buffer, buffer + sizeof (buffer), v, std::chars_format::fixed, decimals);
        return ec == std::errc() ? std::string (buffer, end) : std::string ("0");
    }

    // Writes text to file through a temporary file in the same folder.
    bool writeAtomically (const juce::File& file, const std::string& text, std::string& error)
    {
        bool written = false;
        if (FileSync::writeThroughTemporary (file, 0, [&] (const juce::File& temp) {
                juce::FileOutputStream out (temp);
                written = out.openedOk() && out.write (text.data(), text.size());
                out.flush();
                written = written && out.getStatus().wasOk();
                return written;
            }))
            return true;
        error = (written ? "cannot replace " : "cannot write ") + file.getFullPathName().toStdString();
        return false;
    }

    // Decodes the file as the application does and makes its analysis audio.
    std::shared_ptr<std::vector<double>> loadAnalysisAudio (const juce::File& file, std::string& error, double& seconds)
    {
        return FileAnalysisAudio::decode (file, error, &seconds);
    }

    bool writeBeats (const Song& song, const DownbeatEstimator::Bars& bars, std::string& error);

    bool runTuningJob (Song& song, std::string& error);

    // Runs the beat job as the application's chain does and places the
    // song's bars on its beats at its meter and first downbeat.
    bool detectBeats (Song& song, std::string& error)
    {
        std::optional<AnalysisSteps::StepStatus> status;
        juce::ValueTree tree;
        std::shared_ptr<std::vector<double>> beats;
        song.models->steps.startBeats (song.mono11k, {}, [&] (juce::ValueTree t, std::shared_ptr<std::vector<double>> b, float,
                                                          AnalysisSteps::StepStatus s) {
            tree = t;
            beats = b;
            status = s;
        });
        awaitAnswer (status);

        if (*status != AnalysisSteps::StepStatus::result || beats == nullptr)
        {
            error = "beat analysis failed";
            return false;
        }
        song.beats = beats;
        song.beatsPerBar = (int) tree.getProperty ("beatsPerBar", 4);
        song.firstDownbeat = (int) tree.getProperty ("firstDownbeat", 0);
        BarPlacement::placeBars (*beats, juce::jlimit (1, 16, song.beatsPerBar), song.firstDownbeat, song.models->bars, nullptr);
        return true;
    }

    bool runBeats (Song& song, std::string& error)
    {
        if (! detectBeats (song, error))
            return false;
        DownbeatEstimator::Bars bars;
        bars.beatsPerBar = song.beatsPerBar;
        bars.firstDownbeat = song.firstDownbeat;
        return writeBeats (song, bars, error);
    }

    bool writeBeats (const Song& song, const DownbeatEstimator::Bars& bars, std::string& error)
    {
        std::string text;
        for (size_t i = 0; i < song.beats->size(); ++i)
            text += fixed ((*song.beats)[i], 4) + " " + std::to_string (DownbeatEstimator::beatNumber (bars, (int) i)) + "\n";
        return writeAtomically (song.outDir.getChildFile (song.name + ".beats"), text, error);
    }

    // The long ".lab" spelling; the altered qualities as degree lists, which
    // label readers take more widely than "#9", "b9" and "#11".
    std::string labLabel (const std::string& label)
    {
        auto text = ChordClassifier::labSpelling (label);
        for (auto [from, to] : { std::pair { ":#9", ":7(#9)" }, std::pair { ":b9", ":7(b9)" }, std::pair { ":#11", ":9(#11)" } })
            if (auto at = text.find (from); at != std::string::npos)
                text.replace (at, std::strlen (from), to);
        return text;
    }

    // Runs the chord job as the application's chain does: after the tuning,
    // on the song's beats as its bars give them.
    bool detectChords (Song& song, std::string& error)
    {
        if (! song.tuningKnown && ! runTuningJob (song, error))
            return false;
        if (song.beats == nullptr && ! detectBeats (song, error))
            return false;
        std::optional<AnalysisSteps::StepStatus> status;
        juce::ValueTree tree;
        song.models->steps.startChords (song.mono11k, {}, song.models->bars.getBeatTimes(), (float) song.tuningHz,
                                        song.tuningOffset, [&] (const juce::ValueTree& t, AnalysisSteps::StepStatus s) {
                                            tree = t;
                                            status = s;
                                        });
        awaitAnswer (status);
        if (*status != AnalysisSteps::StepStatus::result)
        {
            error = "chord analysis failed";
            return false;
        }
        song.chords = tree;
        return true;
    }

    // The song's bars from its chord changes, as the chain's step after the
    // chords places them (once; nothing when no chord changes on a beat).
    void placeBarsFromChords (Song& song)
    {
        if (song.barsFromChords || ! song.chords.isValid() || song.chords.getNumChildren() == 0)
            return;
        song.barsFromChords = true;
        const auto beats = song.models->bars.getBeatTimes();
        if (beats != nullptr && beats->size() >= 2)
            song.models->steps.barsFromChordChanges (*beats, { 3, 4 }, song.chords, nullptr);
    }

    // The bars the application ends with: from the chord changes where there
    // are some, else from the beat job's meter and first downbeat.
    DownbeatEstimator::Bars songBars (const Song& song)
    {
        DownbeatEstimator::Bars numbering;
        numbering.beatsPerBar = song.beatsPerBar;
        numbering.firstDownbeat = song.firstDownbeat;
        if (song.beats == nullptr || ! song.chords.isValid())
            return numbering;
        const auto indices = BarsFromChordChanges::chordBeatIndices (*song.beats, song.chords);
        bool changes = false;
        for (size_t i = 0; i + 1 < indices.size(); ++i)
            changes = changes || (indices[i] > 0 && indices[i + 1] > indices[i]);
        if (! changes)
            return numbering;
        const auto bars = BarsFromChordChanges::choose (*song.beats, { 3, 4 }, &song.chords);
        numbering.beatsPerBar = bars.meter;
        numbering.firstDownbeat = bars.phase;
        return numbering;
    }

    // Writes NAME.lab and, when the beats are known, numbers them again by the
    // bars that the chord changes give.
    bool runChords (Song& song, std::string& error)
    {
        if (! detectChords (song, error))
            return false;
        const auto& tree = song.chords;
        std::string text;
        for (const auto& marker : tree)
            text += fixed ((double) marker.getProperty ("startTime"), 4) + " " + fixed ((double) marker.getProperty ("endTime"), 4)
                    + " " + labLabel (marker.getProperty ("markerText").toString().toStdString()) + "\n";
        if (! writeAtomically (song.outDir.getChildFile (song.name + ".lab"), text, error))
            return false;

        if (song.beats == nullptr)
            return true;
        return writeBeats (song, songBars (song), error);
    }

    // The key from the chords ("A minor"), running the chord analysis first when needed.
    bool runKey (Song& song, std::string& error)
    {
        if (! song.chords.isValid() && ! runChords (song, error))
            return false;
        const int key = estimateKeyFromChords (song.chords);
        if (key < 0 || key > 23)
        {
            error = "no key";
            return false;
        }
        const std::string text = key < 12 ? std::string (majorKeyNames[(size_t) key]) + " major"
                                           : std::string (minorKeyNames[(size_t) key - 12]) + " minor";
        return writeAtomically (song.outDir.getChildFile (song.name + ".key"), text + "\n", error);
    }

    // Runs the section job as the application's chain does (after the chords
    // and the bars from their changes, from the song's beats, meter, tempo and
    // tuning) and writes the level the application shows, its starts on the
    // bar lines as the application's sections model puts them, as
    // "start end label" lines.
    bool runSections (Song& song, std::string& error)
    {
        if (song.beats == nullptr && ! detectBeats (song, error))
            return false;
        if (! song.chords.isValid() && ! detectChords (song, error))
            return false;
        placeBarsFromChords (song);

        auto& models = *song.models;
        const int algorithm = song.sectionMethod == SectionMethod::chroma ? 2 : song.sectionMethod == SectionMethod::reindex ? 1 : 0;
        std::optional<AnalysisSteps::StepStatus> status;
        juce::ValueTree result;
        models.steps.startSections (song.mono11k, {}, SectionAnalysisInput::of (models.bars, models.chords), algorithm,
                                    [&] (juce::ValueTree& tree, AnalysisSteps::StepStatus s) {
                                        result = tree;
                                        status = s;
                                    });
        awaitAnswer (status);
        if (*status != AnalysisSteps::StepStatus::result)
        {
            error = "section analysis failed";
            return false;
        }

        // The song's length as the application's neighbours give it; colours do not matter here.
        struct Neighbours : SectionsDataModel::Neighbours
        {
            explicit Neighbours (double s) : seconds (s) {}
            double songLength() override { return seconds; }
            double audioLength() override { return seconds; }
            void applyLabelColours (juce::ValueTree&) override {}
            double seconds;
        } neighbours (song.seconds);
        juce::ValueTree sectionsTree ("Sections");
        SectionsDataModel model (neighbours, sectionsTree, &models.bars);
        juce::ValueTree list;
        if (result.hasType (IDs::SectionTimings))
        {
            // The chroma method's markers, placed as the application places them.
            list = result.createCopy();
            SectionsDataModel::snapStartsToBars (list, models.bars, nullptr);
            SectionsDataModel::fitSectionsToSong (true, list, song.seconds);
        }
        else if (result.getNumChildren() > 0)
        {
            model.setHierarchy (result, nullptr);
            model.setMainLevel (model.getDefaultMainLevel(), nullptr);
            list = model.getSectionTimings();
        }

        std::string text;
        if (! list.isValid() || list.getNumChildren() == 0)
        {
            // Too short for the method: nothing to find, one section over the song.
            std::fprintf (stderr, "tf_analyse: sections: none found, one section over the whole song\n");
            text = fixed (0.0, 3) + " " + fixed (song.seconds, 3) + " A\n";
        }
        for (int i = 0; list.isValid() && i < list.getNumChildren(); ++i)
        {
            const auto marker = list.getChild (i);
            const double start = marker[IDs::startTime];
            const double end = i + 1 < list.getNumChildren() ? (double) list.getChild (i + 1)[IDs::startTime] : song.seconds;
            text += fixed (start, 3) + " " + fixed (end, 3) + " " + marker[IDs::markerText].toString().toStdString() + "\n";
        }
        return writeAtomically (song.outDir.getChildFile (song.name + ".sections"), text, error);
    }

    // Decodes the file at 44100 Hz, separates it with the application's stem
    // backend and model, and writes OUTDIR/NAME/<stem>.wav. The stems are
    // written into a temporary folder that replaces NAME only when all are in.
    bool runStems (Song& song, std::string& error)
    {
        auto reader = AudioFileLoader::CreateReaderFor (song.audio, 44100.0);
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        {
            error = "cannot read audio from " + song.audio.getFullPathName().toStdString();
            return false;
        }
        juce::AudioBuffer<float> audio ((int) std::min<unsigned int> (reader->numChannels, 2), (int) reader->lengthInSamples);
        if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, audio.getNumChannels() > 1))
        {
            error = "cannot decode audio from " + song.audio.getFullPathName().toStdString();
            return false;
        }
        const double fileRate = reader->sampleRate;
        reader.reset();

        // The separation takes 44100 Hz; other rates are converted here.
        if (fileRate > 0 && std::abs (fileRate - 44100.0) > 0.5)
        {
            const double ratio = fileRate / 44100.0;
            const int length = (int) std::floor (audio.getNumSamples() / ratio);
            juce::AudioBuffer<float> converted (audio.getNumChannels(), length);
            for (int c = 0; c < audio.getNumChannels(); ++c)
            {
                juce::LagrangeInterpolator interpolator;
                interpolator.process (ratio, audio.getReadPointer (c), converted.getWritePointer (c), length,
                                      audio.getNumSamples(), 0);
            }
            audio = std::move (converted);
        }

        if (! song.stemModel.existsAsFile())
        {
            error = "no stem model at " + song.stemModel.getFullPathName().toStdString();
            return false;
        }

        const auto target = song.outDir.getChildFile (song.name);
        const auto temp = song.outDir.getChildFile (song.name + ".stems-partial");
        temp.deleteRecursively();
        if (! temp.createDirectory())
        {
            error = "cannot create " + temp.getFullPathName().toStdString();
            return false;
        }

        // Each stretch of the stems goes to its file as soon as it is final,
        // so the stems are never held whole.
        Tessera_Backend backend;
        backend.setModelPath (song.stemModel.getFullPathName().toWideCharPointer());
        backend.setHighQuality (SettingsDefaults::StemQuality);
        std::vector<std::unique_ptr<juce::AudioFormatWriter>> writers;
        auto write = [&] (const std::vector<std::string>& names, int, int count, const float* const* stretch) -> std::string
        {
            if (writers.empty())
            {
                for (const auto& name : names)
                {
                    const auto file = temp.getChildFile (juce::String (name) + ".wav");
                    std::unique_ptr<juce::AudioFormatWriter> writer;
                    if (auto stream = std::make_unique<juce::FileOutputStream> (file); stream->openedOk())
                    {
                        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 2, 32, {}, 0));
                        if (writer != nullptr)
                            stream.release(); // the writer owns it now
                    }
                    if (writer == nullptr)
                        return "cannot write " + file.getFullPathName().toStdString();
                    writers.push_back (std::move (writer));
                }
            }
            for (size_t m = 0; m < writers.size(); ++m)
                if (! writers[m]->writeFromFloatArrays (stretch + 2 * m, 2, count))
                    return "cannot write " + temp.getChildFile (juce::String (names[m]) + ".wav").getFullPathName().toStdString();
            return {};
        };
        const float* channels[] = { audio.getReadPointer (0), audio.getReadPointer (audio.getNumChannels() > 1 ? 1 : 0) };
        const bool separated = backend.processStreaming (channels, audio.getNumSamples(), write, {});
        backend.releaseEngine();
        writers.clear(); // closes the files
        if (! separated)
        {
            temp.deleteRecursively();
            error = "stem separation failed (see the lines above)";
            return false;
        }
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        std::printf ("stems peak memory: %ld MB\n", usage.ru_maxrss / 1024);

        target.deleteRecursively();
        if (! temp.moveFileTo (target))
        {
            temp.deleteRecursively();
            error = "cannot replace " + target.getFullPathName().toStdString();
            return false;
        }
        return true;
    }

    // Runs the tuning job as the application's chain does; a song with an
    // estimate gets it as its tuning.
    bool runTuningJob (Song& song, std::string& error)
    {
        std::optional<AnalysisSteps::TuningStatus> status;
        double frequency = 440.0, offset = 0.0;
        song.models->steps.startTuning (song.mono11k, [&] (double f, double o, AnalysisSteps::TuningStatus s) {
            frequency = f;
            offset = o;
            status = s;
        });
        awaitAnswer (status);
        if (*status == AnalysisSteps::TuningStatus::aborted)
        {
            error = "tuning analysis aborted";
            return false;
        }
        if (*status == AnalysisSteps::TuningStatus::noEstimate)
        {
            std::fprintf (stderr, "tf_analyse: tuning: no estimate, 440 Hz kept\n");
            frequency = 440.0;
            offset = 0.0;
        }
        else
            song.models->chords.setEstimatedTuning (frequency, offset, nullptr);
        song.tuningHz = frequency;
        song.tuningOffset = (float) offset;
        song.tuningKnown = true;
        return true;
    }

    bool runTuning (Song& song, std::string& error)
    {
        if (! song.tuningKnown && ! runTuningJob (song, error))
            return false;
        return writeAtomically (song.outDir.getChildFile (song.name + ".tuning"), fixed (song.tuningHz, 3) + "\n", error);
    }

    const std::vector<Analysis>& analyses()
    {
        // In the order they depend on each other.
        static const std::vector<Analysis> list { { "tuning", runTuning }, { "beats", runBeats }, { "chords", runChords },
                                                     { "key", runKey },       { "sections", runSections },
                                                     { "stems", runStems } };
        return list;
    }

    std::optional<Options> parse (int argc, char** argv, std::string& error)
    {
        Options o;
        std::vector<std::string> positional;
        for (int i = 1; i < argc; ++i)
        {
            const std::string a = argv[i];
            if ((a == "--only" || a == "--beat-model" || a == "--stem-model" || a == "--section-method") && i + 1 < argc)
            {
                const std::string value = argv[++i];
                if (a == "--section-method")
                {
                    if (value == "fusion")
                        o.sectionMethod = SectionMethod::fusion;
                    else if (value == "reindex")
                        o.sectionMethod = SectionMethod::reindex;
                    else if (value == "chroma")
                        o.sectionMethod = SectionMethod::chroma;
                    else
                    {
                        error = "unknown section method \"" + value + "\" (fusion, reindex or chroma)";
                        return {};
                    }
                }
                else if (a == "--beat-model")
                    o.beatModel = juce::File::getCurrentWorkingDirectory().getChildFile (value);
                else if (a == "--stem-model")
                    o.stemModel = juce::File::getCurrentWorkingDirectory().getChildFile (value);
                else
                    for (auto& part : juce::StringArray::fromTokens (value, ",", ""))
                        if (part.trim().isNotEmpty())
                            o.only.insert (part.trim().toStdString());
            }
            else if (a.rfind ("--", 0) == 0)
            {
                error = "unknown option " + a;
                return {};
            }
            else
                positional.push_back (a);
        }
        if (positional.size() != 2)
        {
            error = "usage: tf_analyse [--only tuning,beats,chords,key,sections,stems,...] [--section-method fusion|reindex|chroma] [--beat-model FILE.onnx] [--stem-model FILE] AUDIO OUTDIR";
            return {};
        }
        o.audio = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
        o.outDir = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
        for (auto& name : o.only)
        {
            bool known = false;
            for (auto& a : analyses())
                known = known || a.name == name;
            if (! known)
            {
                error = "unknown or not yet available analysis \"" + name + "\"";
                return {};
            }
        }
        return o;
    }
}

int main (int argc, char** argv)
{
    OnnxRuntimeTelemetry::keepOff();
    std::string error;
    const auto options = parse (argc, argv, error);
    if (! options)
        return fail (error, 2);

    juce::ScopedJuceInitialiser_GUI juce;

    if (options->beatModel != juce::File())
    {
        juce::MemoryBlock bytes;
        if (! options->beatModel.loadFileAsData (bytes) || bytes.getSize() == 0)
            return fail ("cannot read beat model " + options->beatModel.getFullPathName().toStdString());
        const auto* data = static_cast<const char*> (bytes.getData());
        BeatDetector::instance().setModelData (std::vector<char> (data, data + bytes.getSize()));
    }

    Song song;
    song.name = options->audio.getFileNameWithoutExtension();
    song.outDir = options->outDir;
    song.audio = options->audio;
    song.sectionMethod = options->sectionMethod;
    // The application's stem model lies in the Resources folder beside the executable.
    song.stemModel = options->stemModel != juce::File()
                         ? options->stemModel
                         : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getSiblingFile ("Resources").getChildFile ("assets4.dat");
    // The stems read the file themselves: the analysis audio only for the others.
    const bool stemsOnly = options->only == std::set<std::string> { "stems" };
    if (! stemsOnly)
    {
        // The beat network loads while the file decodes; the beat job finds it
        // loaded (or, should this fail, tries again and says why).
        bool beatsWanted = options->only.empty();
        for (const char* name : { "beats", "chords", "key", "sections" })
            beatsWanted = beatsWanted || options->only.count (name) > 0;
        std::thread preload ([beatsWanted] {
            try
            {
                if (beatsWanted)
                    BeatDetector::instance().loadModel();
            }
            catch (...)
            {
            }
        });
        const auto start = std::chrono::steady_clock::now();
        song.mono11k = loadAnalysisAudio (options->audio, error, song.seconds);
        preload.join();
        if (song.mono11k == nullptr)
            return fail (error);
        // As in the application: silence or noise gets no made-up results.
        if (const auto why = AnalysisAudioCheck::whyNothingToAnalyse (*song.mono11k); why.isNotEmpty())
            return fail ("nothing to analyse: " + why.toStdString() + "; no file written", 3);
        song.models->bars.audioLength = song.seconds;
        song.models->chordNeighbours.seconds = song.seconds;
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        std::printf ("audio: %s s\n", fixed (seconds, 3).c_str());
    }
    if (! song.outDir.isDirectory() && ! song.outDir.createDirectory())
        return fail ("cannot create output folder " + song.outDir.getFullPathName().toStdString());

    int exitCode = 0;
    for (auto& analysis : analyses())
    {
        if (! options->only.empty() && options->only.count (analysis.name) == 0)
            continue;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = analysis.run (song, error);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (! ok)
        {
            exitCode = fail (analysis.name + ": " + error);
            break;
        }
        std::printf ("%s: %s s\n", analysis.name.c_str(), fixed (seconds, 3).c_str());
    }
    BeatDetector::instance().release();
    return exitCode;
}
