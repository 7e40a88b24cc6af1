/*
 * Opens the output device and keeps two channel masks, one for the main outputs and one for the
 * metronome, from which the index lists are built. Loading reads the main mask from the settings;
 * setting the routing separates the masks, rebuilds the lists, opens the union on the device and
 * stores both masks as hexadecimal text. The lists hold places among the opened channels, not
 * device channel numbers, so a changed mask needs UpdateOutputIndices.
 */
#include "audio/TfAudioDeviceManager.h"
#include "core/Identifiers.h"

TfAudioDeviceManager::TfAudioDeviceManager (juce::ValueTree settings) : audioSettings (std::move (settings)) {}

TfAudioDeviceManager::~TfAudioDeviceManager() = default;

juce::String TfAudioDeviceManager::InitialiseOutputs (int numOutputChannels, const juce::XmlElement* savedState,
                                                      const juce::String& preferredName)
{
    juce::String error;
    try
    {
        // The `true` lets JUCE fall back to a default device if the saved one fails. Its own error
        // text is returned directly; only exceptions reach the log below.
        return initialise (0, numOutputChannels, savedState, true, preferredName, nullptr);
    }
    catch (const std::exception& e)
    {
        error = "Exception while initializing audio device: " + juce::String (e.what());
    }
    catch (...)
    {
        error = "Unknown exception while initializing audio device";
    }
    juce::Logger::writeToLog (error);
    return error;
}

void TfAudioDeviceManager::LoadOutputRouting()
{
    // The text is hexadecimal: "3" sets bits 0 and 1, the first two outputs.
    const auto text = audioSettings.isValid() ? audioSettings.getProperty (IDs::mainOutChannels, "3").toString() : juce::String ("3");
    mainOutChannels = {};
    mainOutChannels.parseString (text, 16);
    // The metronome follows the main outputs after every load until the
    // routing is changed again.
    metroOutChannels = {};
    UpdateOutputIndices();
}

void TfAudioDeviceManager::UpdateOutputIndices()
{
    mainOutIndices.clear();
    metroOutIndices.clear();
    // Counts set bits, since JUCE hands over the enabled channels packed together: main bits 0 and
    // 1 with metronome bits 4 and 5 give {0, 1} and {2, 3}.
    int position = 0;
    for (int n = 0; n < 256; ++n)
    {
        if (mainOutChannels[n])
            mainOutIndices.push_back (position++);
        if (metroOutChannels[n])
            metroOutIndices.push_back (position++);
    }
}

void TfAudioDeviceManager::SetOutputRouting (bool useDefaultOutputChannels)
{
    {
        // The main outputs win a channel set in both masks; left in, it would take two places in
        // the index lists.
        auto overlap = metroOutChannels;
        overlap &= mainOutChannels;
        for (int n = 0; n < 256; ++n)
            if (overlap[n])
                metroOutChannels.clearBit (n);
    }
    UpdateOutputIndices();

    auto setup = getAudioDeviceSetup();
    auto outputs = mainOutChannels;
    outputs |= metroOutChannels;
    setup.outputChannels = outputs;
    setup.useDefaultOutputChannels = useDefaultOutputChannels;
    setAudioDeviceSetup (setup, true);

    if (audioSettings.isValid())
    {
        audioSettings.setProperty (IDs::mainOutChannels, mainOutChannels.toString (16), nullptr);
        audioSettings.setProperty (IDs::metroOutChannels, metroOutChannels.toString (16), nullptr);
    }
}

juce::String ChannelMaskToString (const juce::BigInteger& mask)
{
    juce::StringArray parts;
    // The highest bit of an empty mask is -1, so the result is then an empty string.
    for (int n = 0; n <= mask.getHighestBit(); ++n)
        if (mask[n])
            parts.add (juce::String (n));
    return parts.joinIntoString (", ");
}

int getDefaultQualityIndexForFormat (const juce::String& extension)
{
    // ".FLAC" and "flac" both become "flac"; an extension not listed gets 0.
    const auto ext = extension.trimCharactersAtStart (".").toLowerCase();
    if (ext == "flac")
        return 5;
    if (ext == "ogg")
        return 9;
    return 0;
}
